// Images shown one over the other on a screen that starts blank, with the
// library, as the programs show them; and the kind the library recognises.
#pragma once

#include <cstdint>

#include "authoring/image_encoder.h"
#include "screenlib/screenlib.h"

namespace authoring {

// The kind and variant the library recognises in the first kMaxImageBytes of
// `image`, as the viewer names a file. Resets the library and the screen.
screenlib::ImageKind DetectKind(const ImageBytes& image, bool& isRotated);

// The viewer's text for a kind: "compressed screen", ..., or "unknown".
const char* ImageKindName(screenlib::ImageKind kind);

// Starts a screen as the programs do: spaces in attribute 0x07, the library's
// planes, placement and buffer zeroed, a colour display or a monochrome one.
void StartComposing(bool isMonochrome);

// Loads the image into ImageBuffer from position 1 (at most its first
// kMaxImageBytes; later positions keep what they held) and shows it with DisplayImage.
// Returns the kind recognised; an unknown image changes nothing.
screenlib::ImageKind ComposeImage(const ImageBytes& image);

// The composed screen: a whole screen's bytes, pcscreen::kScreenBytes.
const uint8_t* ComposedScreen();

}  // namespace authoring

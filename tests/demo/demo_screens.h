// What the slide show put on the screen, told by image: each image's cells
// come from its text source (read with the authoring tools' parser), and a
// screen shows image N when every cell of N's place holds N's glyph and
// colours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "authoring/image_cells.h"
#include "pcscreen/cell_store.h"
#include "tests/support/scripted_host.h"

namespace demotest {

// Image `number` (1 to 19) as its text source describes it; a failed parse
// is a test failure and gives empty cells.
const authoring::ImageCells& SourceCells(int number);

// The images that `cells` (text cell memory) show whole: bit N for image N.
uint32_t ShownImages(const uint8_t* cells);

// The one image shown `after` a drawing that was not shown `before` it; 0
// when none or several are new.
int NewlyShownImage(uint32_t before, uint32_t after);

// The images the frames show, in order: each frame's newly shown image.
std::vector<int> ImagesInFrames(const std::vector<scripted::Frame>& frames);

// For each screenlib::DisplayImage of the last run, in order, the image it
// newly put whole into the cell store (0: none, or several), including those
// that the next image replaced before any frame went out. Taken by the test build's link-time wrapper of
// DisplayImage (-Wl,--wrap), not by the program.
const std::vector<int>& ImagesDrawn();
void ForgetImagesDrawn();

}  // namespace demotest

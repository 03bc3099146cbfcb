// The one status number of file and text operations.
#include "console/console.h"
#include "console_internal.h"

namespace console {
namespace {

uint16_t PendingStatus = 0;  // 0 = no error

}  // namespace

void RecordIoStatus(uint16_t status) {
  if (status != 0) PendingStatus = status;
}

uint16_t IoStatus() { return PendingStatus; }

uint16_t TakeIoStatus() {
  const uint16_t status = PendingStatus;
  PendingStatus = 0;
  return status;
}

}  // namespace console

#pragma once
#include "device/Device.h"

namespace lentix {

// The desktop's device services: the network is always up, an address opens with the desktop's
// handler, the file dialog is Qt's, fitted to the work area and giving the focus back. It lives
// with the screens because its dialog is one; the program entry installs it with
// SetProductionDevice.
DeviceServices& DesktopDevice();

}  // namespace lentix

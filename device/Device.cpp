/*
 * Keeps two service pointers in function-local statics, neither of them owned: the one a test
 * installs and the production one. CurrentDevice prefers the installed pointer, so
 * SetDevice(nullptr) falls back to production without touching it.
 */
#include "device/Device.h"

#include <stdexcept>

namespace lentix {

namespace {

DeviceServices*& Installed() {
  static DeviceServices* installed = nullptr;
  return installed;
}

DeviceServices*& Production() {
  static DeviceServices* production = nullptr;
  return production;
}

}  // namespace

DeviceServices& CurrentDevice() {
  DeviceServices* device = Installed() != nullptr ? Installed() : Production();
  if (device == nullptr) {
    throw std::logic_error("no device services: the program entry installs them first");
  }
  return *device;
}

void SetDevice(DeviceServices* device) { Installed() = device; }

void SetProductionDevice(DeviceServices* device) { Production() = device; }

}  // namespace lentix

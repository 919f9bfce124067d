#pragma once
#include <QString>

namespace lentix {

// The three device services the reader relies on. Production: the network is always up, an
// address opens with the desktop's handler, the file dialog is Qt's. Tests install a script.
class DeviceServices {
 public:
  virtual ~DeviceServices() = default;
  // Returns once the data connection is up (or has failed); the result is not examined.
  virtual int ConnectToNetwork(int timeoutMs) = 0;
  // Hands an address to the device to open; nothing comes back.
  virtual void cmdWinexec(const QString& address) = 0;
  // A file-open dialog. `filters` is the list of description and pattern texts, each ended by a
  // NUL, the whole list ended by one more NUL. Returns the chosen path or "CANCEL".
  virtual QString myOpenSaveDialog(int mode, const QString& initial, const QString& filters,
                                   const QString& defaultExtension) = 0;
};

// The services in force: those a test installed, else the production ones. Throws
// std::logic_error when neither was installed.
DeviceServices& CurrentDevice();
// Installs services (not owned); nullptr restores the production ones.
void SetDevice(DeviceServices* device);
// Sets the production services (not owned): the program's entry does, before any screen.
void SetProductionDevice(DeviceServices* device);

// The longest command text cmdWinexec takes; longer texts are cut.
inline constexpr int kCmdWinexecMaxChars = 254;

}  // namespace lentix

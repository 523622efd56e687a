#pragma once

// The seam to the native library `brisel`. It is loaded only by absolute path from the
// program's own folder. The bridge that calls it is not built yet, so nothing is loaded and
// the calls start-up makes answer as the Parts allow without it (no log folder).

#include <QString>

#include <expected>
#include <optional>

namespace tarn::app {

class NativeLibrary {
 public:
  explicit NativeLibrary(QString program_folder);

  // <program folder>/libbrisel.so
  QString library_path() const;
  // Starts the bridge; refused while the bridge is not there.
  std::expected<void, QString> init();
  bool loaded() const { return false; }
  // The folder for the log (bridge function 53); none without the bridge.
  std::optional<QString> log_path() const { return std::nullopt; }

 private:
  QString program_folder_;
};

}  // namespace tarn::app

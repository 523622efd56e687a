#pragma once

// The seam to the native library `brisel`, loaded only by absolute path from the program's own
// folder and driven on the UI's own event loop.

#include <QString>

#include <expected>
#include <memory>
#include <optional>

namespace tarn::native {
class QtEventLoop;
}

namespace tarn::app {

class NativeLibrary {
 public:
  explicit NativeLibrary(QString program_folder);
  // Shuts the library down while the loop it posts to still exists.
  ~NativeLibrary();

  // <program folder>/libbrisel.so
  QString library_path() const;
  // Loads and starts the library; the error says why it could not.
  std::expected<void, QString> init();
  bool loaded() const;
  // The folder for the log (bridge function 53); none without the library.
  std::optional<QString> log_path() const;

 private:
  QString program_folder_;
  std::unique_ptr<native::QtEventLoop> loop_;
};

}  // namespace tarn::app

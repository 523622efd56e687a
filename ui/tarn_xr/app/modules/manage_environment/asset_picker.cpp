/*
 * Copies an asset's file to a chosen place, and turns a page's signal-driven dialogs into one-shot
 * callbacks. A request stores its callback and hands the question to the page; `answer` later
 * takes the callback out and calls it with a path or none. The export starts from a save request,
 * and its copy runs inside that callback, on the thread that delivers the answer.
 */
#include "app/modules/manage_environment/asset_picker.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <expected>
#include <utility>

#include "tarn_common/ui.h"
#include "tarnxr_locale/localisation.h"

namespace tarn::app {

namespace {

// Copies `source` to `target` piece by piece, replacing it only once the copy is whole.
std::expected<void, QString> copy_whole(const QString& source, const QString& target) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return std::unexpected(in.errorString());
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return std::unexpected(out.errorString());
  QByteArray piece;
  // A file of 2.5 MiB takes reads of 1, 1 and 0.5 MiB, then an empty one that ends the loop.
  while (!(piece = in.read(1 << 20)).isEmpty()) {
    if (out.write(piece) != piece.size()) return std::unexpected(out.errorString());
  }
  // `read` gives an empty array at the end of the file and on a failure alike, so the error state
  // tells a whole copy from a broken one.
  if (in.error() != QFileDevice::NoError) return std::unexpected(in.errorString());
  // Until this commit the data sits in a temporary file; each earlier return drops it and leaves
  // an existing target as it was.
  if (!out.commit()) return std::unexpected(out.errorString());
  return {};
}

// "EXR / HDR (*.exr *.EXR *.hdr *.HDR)": the dialogs filter by the patterns in the parentheses
// only, and match case.
QString name_filter(const QStringList& extensions) {
  QStringList names;
  QStringList patterns;
  for (const QString& extension : extensions) {
    names << extension.toUpper();
    patterns << QStringLiteral("*.") + extension.toLower()
             << QStringLiteral("*.") + extension.toUpper();
  }
  return QStringLiteral("%1 (%2)").arg(names.join(QStringLiteral(" / ")),
                                       patterns.join(QLatin1Char(' ')));
}

}  // namespace

void PageDialogPicker::open_file(const QStringList& extensions, Picked then) {
  if (!requests_.open_file) return then(std::nullopt);
  pending_ = std::move(then);
  requests_.open_file({name_filter(extensions)});
}

void PageDialogPicker::open_folder(Picked then) {
  if (!requests_.open_folder) return then(std::nullopt);
  pending_ = std::move(then);
  requests_.open_folder();
}

void PageDialogPicker::save_file(const QString& title, const QString& suggested_name, Picked then) {
  if (!requests_.save_file) return then(std::nullopt);
  pending_ = std::move(then);
  requests_.save_file(title, suggested_name);
}

void PageDialogPicker::answer(const QUrl& chosen) {
  // Taken out before the call, so the callback may ask for another dialog without its new callback
  // being cleared, and a second answer finds nothing to call.
  Picked then = std::exchange(pending_, {});
  if (!then) return;
  if (chosen.isEmpty()) return then(std::nullopt);
  then(chosen.isLocalFile() ? chosen.toLocalFile() : chosen.toString());
}

void export_asset_file(AssetPicker& picker, const QString& file, QPointer<common::Ui> ui) {
  if (!QFileInfo(file).isFile()) return;
  picker.save_file(locale::text("polyHavenExportAsset"), QFileInfo(file).fileName(),
                   [ui, file](std::optional<QString> chosen) {
                     if (!chosen) return;
                     const auto copied = copy_whole(file, *chosen);
                     // The copy is already done here; without the `ui` just the message is left
                     // out.
                     if (!ui) return;
                     if (!copied) {
                       return ui->presentError(
                           QStringLiteral("Cannot write %1: %2").arg(*chosen, copied.error()));
                     }
                     ui->presentSuccess(locale::text("polyHavenExportSuccess", {*chosen}));
                   });
}

}  // namespace tarn::app

/*
 * Makes the program the desktop's handler for tarnxr links. register_url_scheme() writes a desktop
 * entry that starts the program, then names that entry as the default in mimeapps.list. The entry
 * comes first, so the default is not set when the entry could not be written. The user's other
 * lines in the list are carried over.
 */
#include "app/services/url_scheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <system_error>

#include "platform/atomic_file.h"

namespace tarn::app {

namespace {

const QString kEntryName = QStringLiteral("tarnxr.desktop");
const QString kHandlerKey = QStringLiteral("x-scheme-handler/tarnxr");
const QString kDefaultsGroup = QStringLiteral("[Default Applications]");

bool is_group_header(const QString& line) {
  const QString trimmed = line.trimmed();
  return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

bool is_handler_line(const QString& line) {
  const qsizetype equals = line.indexOf(u'=');
  // Spaces around the key are allowed, while a longer key that merely starts like kHandlerKey does
  // not match.
  return equals > 0 && line.first(equals).trimmed() == kHandlerKey;
}

std::expected<QString, QString> read_text(const QString& path) {
  QFile file(path);
  // A missing file reads as empty text, so a first registration works. A file that exists but
  // cannot be opened is an error, which keeps register_url_scheme() from replacing a list it has
  // not read.
  if (!file.exists()) return QString();
  if (!file.open(QIODevice::ReadOnly)) return std::unexpected(path + ": " + file.errorString());
  return QString::fromUtf8(file.readAll());
}

std::expected<void, QString> write_text(const QString& path, const QString& text) {
  if (!QDir().mkpath(QFileInfo(path).path()))
    return std::unexpected(QStringLiteral("cannot create the folder of ") + path);
  const QByteArray bytes = text.toUtf8();
  auto written = platform::write_file_atomically(QFile::encodeName(path).toStdString(),
                                                 std::string_view(bytes.data(), bytes.size()));
  if (!written)
    return std::unexpected(path + ": " + QString::fromStdString(written.error().message()));
  return {};
}

}  // namespace

// Two layers of escaping are applied. In /opt/a$b the quoting puts one backslash before the dollar
// sign, and the string value's escape doubles it. A percent sign is doubled so that it is not
// taken for a field code such as %u.
QString desktop_exec_argument(const QString& program) {
  QString quoted = QStringLiteral("\"");
  for (QChar c : program) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') quoted += u'\\';
    quoted += c;
  }
  quoted += u'"';
  quoted.replace(u'%', QStringLiteral("%%"));
  // The string value's own escapes come on top of the quoting's.
  QString value;
  for (QChar c : quoted) {
    switch (c.unicode()) {
      case '\\':
        value += QStringLiteral("\\\\");
        break;
      case '\n':
        value += QStringLiteral("\\n");
        break;
      case '\t':
        value += QStringLiteral("\\t");
        break;
      case '\r':
        value += QStringLiteral("\\r");
        break;
      default:
        value += c;
    }
  }
  return value;
}

QString desktop_entry(const QString& program) {
  // arg() replaces %1 only; %u is no place marker and stays for the desktop to fill with the link.
  return QStringLiteral(
             "[Desktop Entry]\n"
             "Type=Application\n"
             "Name=TarnXR\n"
             "Exec=%1 %u\n"
             "MimeType=x-scheme-handler/tarnxr;\n"
             "NoDisplay=true\n"
             "Terminal=false\n")
      .arg(desktop_exec_argument(program));
}

QString with_scheme_handler(const QString& mimeapps) {
  const QString handler = kHandlerKey + u'=' + kEntryName;
  QStringList lines = mimeapps.isEmpty() ? QStringList() : mimeapps.split(u'\n');
  const bool ended_with_break = mimeapps.endsWith(u'\n');
  // split() yields an empty last element after a final line break. Kept, it would add a blank line
  // on every run.
  if (ended_with_break) lines.removeLast();
  qsizetype group = -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // The search runs on, so the last of several such groups is used.
    if (lines[i].trimmed() == kDefaultsGroup) group = i;
  }
  if (group < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << kDefaultsGroup << handler;
  } else {
    qsizetype end = group + 1;
    while (end < lines.size() && !is_group_header(lines[end]))
      ++end;
    // Tracks the group's last line with text, so a new handler goes above the blank lines before
    // the next group. With the header at 0, an entry at 1, a blank at 2 and another header at 3,
    // it is inserted at 2; in an empty group it follows the header.
    qsizetype last = group;
    bool replaced = false;
    for (qsizetype i = group + 1; i < end; ++i) {
      if (is_handler_line(lines[i])) {
        // Each handler line in the group is rewritten, so duplicates cannot name another program.
        lines[i] = handler;
        replaced = true;
      }
      if (!lines[i].trimmed().isEmpty()) last = i;
    }
    if (!replaced) lines.insert(last + 1, handler);
  }
  return lines.join(u'\n') + u'\n';
}

std::expected<void, QString> register_url_scheme(const QString& program) {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  if (program.isEmpty()) return std::unexpected(QStringLiteral("the program's path is not known"));
  if (auto written = write_text(data + "/applications/" + kEntryName, desktop_entry(program));
      !written)
    return written;
  const QString mimeapps = config + "/mimeapps.list";
  auto current = read_text(mimeapps);
  if (!current) return std::unexpected(current.error());
  return write_text(mimeapps, with_scheme_handler(*current));
}

}  // namespace tarn::app

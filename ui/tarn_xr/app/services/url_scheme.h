#pragma once

// Links "tarnxr://" reach the program through the desktop: a hidden desktop entry that starts the
// program with the link, named the scheme's default handler in the user's mimeapps.list.

#include <QString>

#include <expected>

namespace tarn::app {

// The program as one argument of the entry's Exec key: quoted, with the quoting's and the
// field codes' escapes, then escaped as a string value.
QString desktop_exec_argument(const QString& program);

// The whole desktop entry "tarnxr.desktop" for the program.
QString desktop_entry(const QString& program);

// `mimeapps` with "x-scheme-handler/tarnxr=tarnxr.desktop" in its [Default Applications] group
// (the group is added when missing); every other line is kept as it was.
QString with_scheme_handler(const QString& mimeapps);

// Writes $XDG_DATA_HOME/applications/tarnxr.desktop and the handler line of
// $XDG_CONFIG_HOME/mimeapps.list, each replaced at once.
std::expected<void, QString> register_url_scheme(const QString& program);

}  // namespace tarn::app

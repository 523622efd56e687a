/*
 * Turns argv into texts, one per argument after the program name.
 */
#include "runner/arguments.h"

#include <QStringDecoder>

namespace tarn::runner {

QStringList command_line_args(int argc, char** argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) {
    // A fresh decoder per argument keeps one's error from marking the next.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString argument = decoder(QByteArrayView(argv[i]));
    arguments.append(decoder.hasError() ? QString() : argument);
  }
  return arguments;
}

}  // namespace tarn::runner

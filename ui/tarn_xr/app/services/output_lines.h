#pragma once

// The engine's output as whole lines of UTF-8 text: a read may end inside a character or a line,
// and what is left over waits for the next read.

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

namespace tarn::app {

class OutputLines {
 public:
  // The lines this read completes (without their line ends); none while a line is still open.
  QStringList feed(QByteArrayView bytes);
  // The open line at the end of the output, when there is one.
  QStringList finish();

 private:
  QStringDecoder decoder_{QStringDecoder::Utf8};
  QString open_;
};

}  // namespace tarn::app

// Every text a screen shows comes from the text table: a `text` binding of the screens' QML
// holds no string literal with a letter in it (marks such as "—", "°" or "." are fine).

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace tarn::app {
namespace {

// The literals of `text` bindings in `qml`, as "<line>: <binding>", once the keys are removed.
QStringList literal_texts(const QString& qml) {
  static const QRegularExpression binding(QStringLiteral(R"(^\s*text:\s*(.*)$)"));
  static const QRegularExpression key(QStringLiteral(R"re(qsTrId\(\s*"[^"]*"\s*\))re"));
  static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
  static const QRegularExpression letter(QStringLiteral(R"(\p{L})"));
  // Escapes ("\u2190", "\n") stand for marks, not words.
  static const QRegularExpression escape(QStringLiteral(R"(\\(u[0-9A-Fa-f]{4}|.))"));
  QStringList found;
  const QStringList lines = qml.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const auto match = binding.match(lines[i]);
    if (!match.hasMatch()) continue;
    QString expression = match.captured(1);
    expression.remove(key);
    for (auto it = literal.globalMatch(expression); it.hasNext();) {
      if (it.next().captured(1).remove(escape).contains(letter)) {
        found << QStringLiteral("%1: %2").arg(i + 1).arg(match.captured(1).trimmed());
        break;
      }
    }
  }
  return found;
}

TEST(ScreenTexts, TheCheckTellsKeysFromLiterals) {
  struct Case {
    const char* qml;
    bool flagged;
  };
  for (const Case& c :
       {Case{R"re(text: qsTrId("homeSelectDevice"))re", false},
        Case{R"re(  text: qsTrId("a") + " — " + "°")re", false}, Case{R"(text: "\u2190")", false},
        Case{R"(text: ".")", false}, Case{R"(text: "Refresh")", true},
        Case{R"re(text: qsTrId("a") + " devices")re", true}, Case{R"(text: "Gerät")", true},
        Case{R"(placeholderText: "x")", false}}) {
    SCOPED_TRACE(c.qml);
    EXPECT_EQ(!literal_texts(QString::fromUtf8(c.qml)).isEmpty(), c.flagged);
  }
}

TEST(ScreenTexts, TheScreensShowOnlyTextsOfTheTable) {
  int files = 0;
  QDirIterator it(QStringLiteral(SCREENS_DIR), {QStringLiteral("*.qml")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // The stand-in page of the screens still to come names them.
    if (path.contains(QStringLiteral("/placeholder/"))) continue;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    ++files;
    const QStringList found = literal_texts(QString::fromUtf8(file.readAll()));
    EXPECT_TRUE(found.isEmpty()) << path.toStdString() << "\n" << found.join('\n').toStdString();
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace tarn::app

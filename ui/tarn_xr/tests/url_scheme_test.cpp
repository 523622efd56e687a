#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "app/services/url_scheme.h"
#include "test_support.h"

namespace tarn::app {
namespace {

constexpr int kPatienceMs = 30000;

// A missing file reads as an empty text, so where the difference matters a test has to ask for the
// file's existence first.
QString read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Creates the parent folders too. The bytes are on disk on return, because the QFile closes as it
// goes out of scope.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Runs a tool to its end with the test's folders and only them.
QString run(const QString& program, const QStringList& arguments, int* code = nullptr) {
  QProcess process;
  // Starts from this process's own environment and replaces the system-wide folders, so that
  // entries installed on the machine cannot answer in place of the test's.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_DATA_DIRS", "/nonexistent");
  environment.insert("XDG_CONFIG_DIRS", "/nonexistent");
  environment.remove("DBUS_SESSION_BUS_ADDRESS");
  process.setProcessEnvironment(environment);
  // Error output is merged in, so an empty result means the tool had no complaint on either
  // channel.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(kPatienceMs)) << program.toStdString();
  if (code) *code = process.exitCode();
  return QString::fromUtf8(process.readAll());
}

TEST(DesktopExecArgument, QuotesAndEscapesTwice) {
  // First the quoting for the command line puts a backslash before a quote, $, ` or backslash;
  // then the escaping of the file's text doubles each backslash. So " becomes \" and then \\", and
  // a single backslash ends as four. A % is doubled because it would otherwise begin a field code,
  // and a line break is written as \n to keep the entry on one line.
  const std::pair<QString, QString> cases[] = {
      {"/opt/tarnxr/tarnxr", R"("/opt/tarnxr/tarnxr")"},
      {"/opt/tarn xr/tarnxr", R"("/opt/tarn xr/tarnxr")"},
      {R"(/a"b/c)", R"("/a\\"b/c")"},
      {"/a$b`c/d", R"("/a\\$b\\`c/d")"},
      {R"(/a\b)", R"("/a\\\\b")"},
      {"/100%/x", R"("/100%%/x")"},
      {"/a\nb\tc", R"("/a\nb\tc")"},
      {"/ünï/cödé", R"("/ünï/cödé")"},
  };
  for (const auto& [program, argument] : cases)
    EXPECT_EQ(desktop_exec_argument(program), argument) << program.toStdString();
}

TEST(SchemeHandler, SetsTheDefaultAndKeepsEveryOtherLine) {
  const QString line = "x-scheme-handler/tarnxr=tarnxr.desktop";
  // In order: an empty list, a list without the section, a section that gets the line after its
  // last entry and before the blank line, an old handler replaced in its place, and the same key
  // in another section, which stays. The last text also lacks its final line break, which has to
  // be added before the new line.
  const std::pair<QString, QString> cases[] = {
      {"", "[Default Applications]\n" + line + "\n"},
      {"[Added Associations]\ntext/plain=a.desktop\n",
       "[Added Associations]\ntext/plain=a.desktop\n\n[Default Applications]\n" + line + "\n"},
      {"[Default Applications]\ntext/plain=a.desktop\n\n[Added Associations]\nb=c\n",
       "[Default Applications]\ntext/plain=a.desktop\n" + line + "\n\n[Added Associations]\nb=c\n"},
      {"# mine\n[Default Applications]\nx-scheme-handler/tarnxr = old.desktop\ntext/plain=a\n",
       "# mine\n[Default Applications]\n" + line + "\ntext/plain=a\n"},
      {"[Added Associations]\nx-scheme-handler/tarnxr=old.desktop;\n[Default Applications]",
       "[Added Associations]\nx-scheme-handler/tarnxr=old.desktop;\n[Default Applications]\n" +
           line + "\n"},
  };
  for (const auto& [before, after] : cases) {
    EXPECT_EQ(with_scheme_handler(before), after) << before.toStdString();
    // The result fed in again must come out the same, so registering at every start does not let
    // the list grow.
    EXPECT_EQ(with_scheme_handler(after), after) << "a second registration changes nothing";
  }
}

class UrlSchemeTest : public ::testing::Test {
 protected:
  QString entry() const { return home.path("xdg_data_home/applications/tarnxr.desktop"); }
  QString mimeapps() const { return home.path("xdg_config_home/mimeapps.list"); }

  TestHome home;
};

TEST_F(UrlSchemeTest, TheDesktopTakesTheEntryAndStartsTheProgramWithTheLink) {
  write(mimeapps(), "[Added Associations]\ntext/plain=editor.desktop\n");
  // A program whose path needs every kind of quoting, which writes down what it was given. (GLib
  // looks for the program before it expands "%%", so a path with "%" is only in the table.)
  const QString folder = home.path(R"(my "odd" $folder `x` \y)");
  const QString program = folder + "/tarnxr";
  const QString received = home.path("received");
  // The script writes to a temporary name and then renames it, so the received file is complete as
  // soon as it exists. "$*" joins all arguments, so a surplus one would show in the comparison.
  write(program, "#!/bin/sh\nprintf '%s' \"$*\" > \"$0.tmp\" && mv \"$0.tmp\" '" +
                     received.toUtf8() + "'\n");
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  ASSERT_TRUE(register_url_scheme(program));
  EXPECT_TRUE(read(mimeapps()).startsWith("[Added Associations]\ntext/plain=editor.desktop\n"));

  // Begins at -1 so that a code which was never set cannot pass for success.
  int code = -1;
  const QString validation = run("desktop-file-validate", {entry()}, &code);
  EXPECT_EQ(code, 0) << validation.toStdString();
  EXPECT_TRUE(validation.isEmpty()) << validation.toStdString();
  const QString handler = run("gio", {"mime", "x-scheme-handler/tarnxr"});
  EXPECT_TRUE(handler.contains("tarnxr.desktop"))
      << handler.toStdString() << read(entry()).toStdString() << read(mimeapps()).toStdString();

  run("gio", {"open", "tarnxr://SteamVR"}, &code);
  EXPECT_EQ(code, 0);
  // gio may return before the program it started has written its file.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(received); }, kPatienceMs));
  EXPECT_EQ(read(received), "tarnxr://SteamVR");
}

TEST_F(UrlSchemeTest, AnUnwritableFolderIsAnErrorAndLeavesTheListAlone) {
  // A plain file where the folder should be makes the write fail for every user, even for root,
  // whom missing permissions would not stop.
  write(home.path("xdg_data_home/applications"), "not a folder");
  write(mimeapps(), "[Default Applications]\ntext/plain=a.desktop\n");
  auto registered = register_url_scheme("/opt/tarnxr/tarnxr");
  ASSERT_FALSE(registered);
  EXPECT_TRUE(registered.error().contains("tarnxr.desktop")) << registered.error().toStdString();
  // This holds only if the entry is written before the list is touched; the other order would
  // leave a default that points to no entry.
  EXPECT_EQ(read(mimeapps()), "[Default Applications]\ntext/plain=a.desktop\n");
  EXPECT_FALSE(register_url_scheme(""));
}

}  // namespace
}  // namespace tarn::app

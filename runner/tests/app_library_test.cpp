// The UI code library is found only as libapp.so in the program's own folder.

#include "runner/app_library.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tarn::runner {
namespace {

// Gives each test its own temporary root, in which folder() makes program folders for refusal() to
// load from.
class AppLibraryTest : public ::testing::Test {
 protected:
  QString folder(const QString& name) const {
    QString path = root.filePath(name);
    QDir().mkpath(path);
    return path;
  }
  // An empty text means that the load succeeded, so comparing with an expected message fails then
  // too.
  QString refusal(const QString& program_folder) const {
    auto loaded = AppLibrary::load(program_folder);
    return loaded ? QString() : loaded.error();
  }

  QTemporaryDir root;
};

TEST_F(AppLibraryTest, RefusesWhatIsNotTheLibraryInTheProgramFolder) {
  const QString empty = folder("empty");
  const QString text = folder("text");
  // This file has the right name but is no library: it passes the file check, and the error comes
  // from dlopen.
  QFile file(text + "/libapp.so");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a library");
  file.close();
  // A real library without the entry gets past dlopen and is refused at the dlsym step.
  const QString foreign = folder("foreign");
  ASSERT_TRUE(QFile::link("/lib/x86_64-linux-gnu/libz.so.1", foreign + "/libapp.so"));

  EXPECT_EQ(refusal("runner"), "the program folder runner is not an absolute folder");
  EXPECT_EQ(refusal(root.filePath("missing")),
            QStringLiteral("the program folder %1 is not an absolute folder")
                .arg(root.filePath("missing")));
  EXPECT_EQ(refusal(empty), empty + "/libapp.so does not exist");
  // The wording is the dynamic loader's, so only the path in it is checked.
  EXPECT_TRUE(refusal(text).contains(text + "/libapp.so")) << refusal(text).toStdString();
  EXPECT_EQ(refusal(foreign), QStringLiteral("%1/libapp.so has no entry %2")
                                  .arg(foreign, QString::fromLatin1(tarn::app::kCreateAppSymbol)));
}

TEST_F(AppLibraryTest, NeverLooksInTheWorkingFolder) {
  const QString working = folder("working");
  // A loadable library lies in the working folder: finding it would give the "has no entry"
  // message instead of "does not exist".
  ASSERT_TRUE(QFile::link("/lib/x86_64-linux-gnu/libz.so.1", working + "/libapp.so"));
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(working));
  const QString empty = folder("empty");
  const QString refused = refusal(empty);
  // The working folder is shared by the whole process, so it is put back for later tests.
  QDir::setCurrent(before);
  EXPECT_EQ(refused, empty + "/libapp.so does not exist");
}

}  // namespace
}  // namespace tarn::runner

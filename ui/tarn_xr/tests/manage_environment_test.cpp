// The environments screen in the whole UI host on the real native library: the assets folder's
// listing, the imports with their name dialog (archives written by Python's zipfile), a failed
// import, the export, and the one enabled asset reaching the engine's next start, whose
// arguments Python reads.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "app/modules/manage_environment/manage_environment_state.h"
#include "app/services/file_service.h"
#include "app/services/virtual_display_service.h"
#include "running_host.h"
#include "scripted_picker.h"
#include "sleeping_engine.h"
#include "tarn_common/app_router.h"

namespace tarn::app {
namespace {

TEST(AssetNames, SuggestionsAndTheFourChecksInTheirOrder) {
  EXPECT_EQ(safe_asset_name("My Sky"), "My_Sky");
  // The dot and the accented letter become one underscore each, while the hyphen and the
  // underscore stay.
  EXPECT_EQ(safe_asset_name("a.b-c_d\u00E9"), "a_b-c_d_");
  TestHome home;
  QDir().mkpath(home.path("assets/Taken"));
  struct Case {
    const char* name;
    std::optional<std::string> problem;
  };
  // The order shows in "a b": a space is also a character the suggestion replaces, yet it gets its
  // own message and not the one for invalid characters. "Taken" passes the checks on its
  // characters and fails only because the folder made above exists.
  for (const Case& c : {Case{"", "environmentNameRequired"}, Case{"a b", "environmentNameNoSpaces"},
                        Case{"a.b", "environmentNameInvalidChars"},
                        Case{"Taken", "environmentNameExists"}, Case{"Free_1-x", std::nullopt}}) {
    SCOPED_TRACE(c.name);
    const auto problem = asset_name_problem(QString::fromUtf8(c.name), home.path("assets"));
    // The key becomes a std::string so that both sides have one type and compare by their text.
    EXPECT_EQ(problem ? std::optional<std::string>(*problem) : std::nullopt, c.problem);
  }
}

TEST(AssetFolder, AnImportNeverReplacesAFolderOfItsNameNorLeavesItsHiddenFolder) {
  TestHome home;
  QDir().mkpath(home.path("assets/Taken"));
  // The marker shows whether the existing folder survives: an import that replaced Taken would
  // lose keep.txt.
  QFile keep(home.path("assets/Taken/keep.txt"));
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.close();
  QFile picked(home.path("sky.hdr"));
  ASSERT_TRUE(picked.open(QIODevice::WriteOnly));
  picked.close();
  const std::filesystem::path assets = home.path("assets").toStdString();
  const auto taken =
      import_asset(assets, "Taken", home.path("sky.hdr").toStdString(), ImportKind::file);
  ASSERT_FALSE(taken);
  // Only the start of the message is compared; the whole of it is printed when the check fails.
  EXPECT_TRUE(taken.error().starts_with("Cannot put the asset Taken in place: ")) << taken.error();
  // As a path, ".." below the assets folder is its parent, so it must not be accepted as an
  // asset's name.
  EXPECT_FALSE(import_asset(assets, "..", home.path("sky.hdr").toStdString(), ImportKind::file));
  // Hidden entries are listed too, because an unfinished import lives in a hidden folder beside
  // the assets. One left behind by either refusal would show up here next to Taken.
  EXPECT_EQ(
      QDir(home.path("assets")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
      QStringList{"Taken"});
  EXPECT_EQ(QDir(home.path("assets/Taken")).entryList(QDir::Files), QStringList{"keep.txt"});

  // What an import killed half way left is removed; everything else stays.
  QDir().mkpath(home.path("assets/.Sky.importing-a1b2c3/half"));
  // This folder has the leading dot but not the ".importing-" part of the name, so it must outlive
  // the sweep: a dot alone does not mark an unfinished import.
  QDir().mkpath(home.path("assets/.hidden"));
  remove_unfinished_imports(assets);
  EXPECT_EQ(
      QDir(home.path("assets")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
      (QStringList{".hidden", "Taken"}));
}

// A sparse file of `bytes`: large to the import, nearly nothing on the disk.
void make_sparse(const QString& file, qint64 bytes) {
  // QFile creates no folders, so the parent comes first. A failed assertion here ends only this
  // helper, and the calling test goes on.
  QDir().mkpath(QFileInfo(file).path());
  QFile sparse(file);
  ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
  ASSERT_TRUE(sparse.resize(bytes));
}

TEST(AssetFolder, AFileOrFolderOverTheCapIsRefusedBeforeAnythingIsCopied) {
  TestHome home;
  // The shift is done in 64 bits, as 5 GiB does not fit in a 32-bit int.
  constexpr qint64 kGiB = qint64{1} << 30;
  make_sparse(home.path("picked/huge.exr"), 5 * kGiB);
  make_sparse(home.path("picked/Room/room.gltf"), 1);
  // Neither texture is over the 4 GiB cap alone: 3 GiB and 2 GiB add up to 5 GiB only when the
  // sizes are summed through the subfolders. The one byte of room.gltf does not change the printed
  // 5.0.
  make_sparse(home.path("picked/Room/textures/a.bin"), 3 * kGiB);
  make_sparse(home.path("picked/Room/textures/b.bin"), 2 * kGiB);
  const std::filesystem::path assets = home.path("assets").toStdString();
  struct Case {
    const char* picked;
    ImportKind kind;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"picked/huge.exr", ImportKind::file,
       "huge.exr is too large to import: 5.0 GiB, an import holds at most 4.0 GiB"},
      {"picked/Room", ImportKind::folder,
       "Room is too large to import: 5.0 GiB, an import holds at most 4.0 GiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picked);
    const auto refused = import_asset(assets, "Big", home.path(c.picked).toStdString(), c.kind);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), c.error);
    // The listing is empty both for a missing assets folder and for an empty one, so the refusal
    // may come before or after the folder is made.
    EXPECT_EQ(
        QDir(home.path("assets")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{});
  }
}

// Each test gets a host of its own, launched in SetUp() and taken down in the destructor.
// open_screen() must run before the helpers that read state, because it finds that object and
// hands it the scripted picker. A test sets the picker's `answer` before the click that asks for a
// file, and reads the requests back from `asked`.
class ManageEnvironmentTest : public ::testing::Test, public RunningHost {
 protected:
  void SetUp() override {
    // Set before launch(), because a child process copies the environment when it starts. The
    // destructor unsets it so that later tests in this process do not inherit it.
    qputenv("STAND_IN_FOLDER", home.path().toLocal8Bit());
    ASSERT_TRUE(install_engine_program(home, kRecordingEngine));
    ASSERT_TRUE(launch());
    // The spy needs the running host, so it is made only now. It is never cleared, and a test sees
    // the bars requested since its start.
    bars = std::make_unique<QSignalSpy>(&shown<common::Ui>(), &common::Ui::barRequested);
    assets = shown<FileService>().orvaleAssetsPath();
    QDir().mkpath(home.path("picked"));
  }
  ~ManageEnvironmentTest() override {
    // root can be null when an assertion ended SetUp() early. The engine is stopped while its
    // service still exists. Resetting root in this body takes it down before picker and bars; left
    // to the base class, it would go after them.
    if (root) root->locator().get<OrvaleService>().stopOrvaleProcessIfRunning();
    root.reset();
    qunsetenv("STAND_IN_FOLDER");
  }

  void open_screen() {
    shown<common::AppRouter>().push("ManageEnvironment");
    ASSERT_TRUE(probe.wait_settled());
    // The assignment inside the lambda is intended: each try stores its result in state, and the
    // first non-null one ends the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (state = find_state()); }, kPatienceMs));
    state->set_picker(&picker);
  }
  // The object `name` that is no item (the state, a popup), among the children of the items.
  template <class T = QObject>
  T* find_object(const char* name) const {
    // Popups and the state are plain QObjects, so childItems() never returns them. The walk goes
    // through the visual tree with its own stack and asks each item for its direct QObject
    // children only; the deeper ones are met when their own parent's turn comes. Null means that
    // no item has such a child.
    std::vector<QQuickItem*> pending{window.contentItem()};
    while (!pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      if (auto* found = item->findChild<T*>(name, Qt::FindDirectChildrenOnly)) return found;
      const QList<QQuickItem*> children = item->childItems();
      pending.insert(pending.end(), children.begin(), children.end());
    }
    return nullptr;
  }
  ManageEnvironmentState* find_state() const {
    return find_object<ManageEnvironmentState>("environmentState");
  }
  // Depth first, with an exact match on the text. Hidden items are found as well, so a null result
  // means that no item has the text, and a caller that wants to click must check isVisible()
  // itself.
  static QQuickItem* item_with_text(QQuickItem* root, const QString& text) {
    if (root->property("text").toString() == text) return root;
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = item_with_text(child, text)) return found;
    }
    return nullptr;
  }
  // Unlike item_with_text(), this skips a hidden item with everything below it. isVisible() is
  // already false for the children of a hidden item, so no shown match is lost, and a text
  // repeated in a closed dialog is not taken for the shown one.
  static QQuickItem* shown_item_with_text(QQuickItem* root, const QString& text) {
    if (!root->isVisible()) return nullptr;
    if (root->property("text").toString() == text) return root;
    for (QQuickItem* child : root->childItems()) {
      if (QQuickItem* found = shown_item_with_text(child, text)) return found;
    }
    return nullptr;
  }
  // The dialog `name` once it has finished opening; none when it does not open.
  QObject* opened_dialog(const char* name) const {
    return wait_opened(name) ? find_object(name) : nullptr;
  }
  // The popup has finished closing.
  bool wait_closed(const char* popup) const {
    return QTest::qWaitFor(
        [&] {
          // A popup that cannot be found does not count as closed, so a wrong name fails after the
          // wait instead of passing at once. `visible` stays true until the closing transition is
          // over.
          QObject* found = find_object(popup);
          return found && !found->property("visible").toBool();
        },
        kPatienceMs);
  }
  // The popup has finished opening.
  bool wait_opened(const char* popup) const {
    return QTest::qWaitFor(
        [&] {
          QObject* found = find_object(popup);
          // `opened` becomes true only when the opening transition is over, whereas `visible` is
          // true from its beginning. Photographs and clicks need the final position.
          return found && found->property("opened").toBool();
        },
        kPatienceMs);
  }
  // [name, file name] of every listed asset.
  QStringList listed() const {
    QStringList names;
    // The entries keep the order of the state's list, so comparing with listed() checks the
    // sorting too. A file "My Sky.hdr" in the folder My_Sky reads "My_Sky My Sky.hdr".
    for (const QVariant& asset : state->assets()) {
      names << asset.toMap()["name"].toString() + " " + asset.toMap()["fileName"].toString();
    }
    return names;
  }
  QStringList bar_texts() const {
    // Arguments 1 and 2 of the signal are joined, which gives for example "success: File added
    // successfully".
    QStringList texts;
    for (const QList<QVariant>& bar : *bars)
      texts << bar.at(1).toString() + ": " + bar.at(2).toString();
    return texts;
  }
  bool wait_bar(const QString& text) {
    // Earlier bars match too, since the spy keeps them. A second import with the same success text
    // therefore needs another sign that it is done, such as the stored file.
    return QTest::qWaitFor([&] { return bar_texts().contains(text); }, kPatienceMs);
  }
  static void write(const QString& file, const QByteArray& content) {
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
  }
  // Writes the ZIP through make_zip.py (Python's zipfile).
  void make_zip(const QString& file, const char* entries) {
    QProcess python;
    // The entries travel as one argument, a JSON array, and no shell is involved, so quotes and
    // spaces in it need no escaping.
    python.start("/usr/bin/python3", {QStringLiteral(MAKE_ZIP_SCRIPT), file, entries});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  }
  bool wait_dialogs_closed() const {
    return QTest::qWaitFor(
        [&] { return !probe.shows("assetNameDialog") && !probe.shows("assetTypeCancel"); },
        kPatienceMs);
  }
  // Picks `file` through the asset-type row `row`, then answers the name dialog with `name`.
  void import_through(const char* row, const QString& picked, const std::optional<QString>& name) {
    // The dialogs of an import before this one must be gone first, or they could still cover the
    // button clicked below.
    ASSERT_TRUE(wait_dialogs_closed());
    picker.answer = picked;
    // An empty list offers addFirstAssetButton and a filled one addAssetButton, so the helper
    // works for the first import and for later ones.
    probe.click(probe.shows("addFirstAssetButton") ? "addFirstAssetButton" : "addAssetButton");
    ASSERT_TRUE(probe.wait_shown(row));
    probe.click(row);
    // Without a name the helper stops after the pick. That suits picks refused before the name
    // dialog opens.
    if (!name) return;
    ASSERT_TRUE(probe.wait_shown("assetNameDialog"));
    // This replaces the suggested name. The helper returns right after OK, so the caller has to
    // wait for the bar, the error text or the stored file.
    probe.find("assetNameField")->setProperty("text", *name);
    probe.click("assetNameOk");
  }
  // The files named "x" that `find` sees below the home, outside the assets folder.
  QStringList outside_files() const {
    QProcess find;
    // -prune keeps find out of the assets folder, and the part after -o prints whatever else is
    // named x, links included.
    find.start("find", {home.path(), "-path", assets, "-prune", "-o", "-name", "x", "-print"});
    EXPECT_TRUE(find.waitForFinished(30000));
    return QString::fromUtf8(find.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }
  void photograph_in(const QString& name) {
    for (const char* code : {"en", "fr", "ja"}) {
      shown<LanguageSwitch>().select(code);
      photograph(name);
    }
    // Back to English, because the tests compare the English texts after taking photographs.
    shown<LanguageSwitch>().select("en");
  }

  std::unique_ptr<QSignalSpy> bars;
  QString assets;
  ScriptedPicker picker;
  // Null until open_screen(); the fixture only looks it up and does not delete it.
  ManageEnvironmentState* state = nullptr;
};

TEST_F(ManageEnvironmentTest, ListsTheFolderNamingEachAssetAfterItsFolder) {
  open_screen();
  ASSERT_TRUE(probe.wait_shown("noAssetsText"));
  EXPECT_EQ(probe.text_of("noAssetsText"), "No immersive assets found, please add");
  EXPECT_TRUE(QFileInfo(assets).isDir());
  photograph_in("environment_empty");

  // Of these six files three are assets. The extension counts in either case, while buffer.bin,
  // the .part file and the content of the hidden import folder must stay out of the list.
  write(assets + "/top.hdr", "hdr");
  write(assets + "/Model/scene.GLTF", "{}");
  write(assets + "/Model/buffer.bin", "bin");
  write(assets + "/Model/textures/sky.EXR", "exr");
  write(assets + "/Sky/sky.exr.part", "half");
  write(assets + "/.Sky.importing-abc123/sky.exr", "unfinished");
  probe.click("reloadAssetsButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.shows("asset2"); }, kPatienceMs));
  // The name is that of the folder directly around the file: Model/textures/sky.EXR is "textures",
  // not "Model", and a file at the top is called after the assets folder itself. The order fits
  // the paths, Model/scene.GLTF, Model/textures/sky.EXR, top.hdr, and not the names shown.
  EXPECT_EQ(listed(), (QStringList{"Model scene.GLTF", "textures sky.EXR", "assets top.hdr"}));
  EXPECT_FALSE(probe.shows("noAssets"));
  // The first card is a model and the third a sky image, and the two kinds have different icons.
  EXPECT_EQ(probe.find_in(probe.find("asset0"), "assetIcon")->property("text"), "\u25C8");
  EXPECT_EQ(probe.find_in(probe.find("asset2"), "assetIcon")->property("text"), "\u25A7");
  EXPECT_EQ(probe.find_in(probe.find("asset2"), "assetName")->property("text"), "assets");
  photograph_in("environment_assets");

  // The folder is listed again when the Poly Haven page closes.
  probe.click("browsePolyHavenButton");
  ASSERT_TRUE(probe.wait_settled());
  // Written while the other page is on top, and the reload button is not clicked afterwards, so a
  // fourth entry can only come from the listing made on return.
  write(assets + "/sample_sky/sample_sky_hdri_2k.exr", "exr");
  shown<common::AppRouter>().pop();
  ASSERT_TRUE(probe.wait_settled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return listed().size() == 4; }, kPatienceMs));
  // sample_sky/ sorts between Model/ and top.hdr, hence index 2.
  EXPECT_EQ(listed()[2], "sample_sky sample_sky_hdri_2k.exr");
}

TEST_F(ManageEnvironmentTest, AFileIsStoredUnderItsSuggestedNameAndATakenNameIsRefused) {
  open_screen();
  // The space tells the two names apart: the suggested folder name turns it into an underscore,
  // while the stored file keeps its own name.
  const QString sky = home.path("picked/My Sky.hdr");
  write(sky, "radiance");
  picker.answer = sky;
  probe.click("addFirstAssetButton");
  ASSERT_TRUE(wait_opened("assetTypePopup"));
  photograph_in("environment_asset_type");
  probe.click("assetType_exrFile");
  ASSERT_TRUE(probe.wait_shown("assetNameDialog"));
  EXPECT_EQ(picker.asked, QStringList{"file:exr,hdr"});
  EXPECT_EQ(probe.find("assetNameField")->property("text"), "My_Sky");
  // The dialog's content can be shown while the popup is still moving, so the photograph waits for
  // the end of the opening.
  ASSERT_TRUE(wait_opened("assetNamePopup"));
  photograph_in("environment_asset_name");
  probe.click("assetNameOk");
  ASSERT_TRUE(wait_bar("success: File added successfully"));
  EXPECT_TRUE(wait_dialogs_closed());
  EXPECT_EQ(listed(), QStringList{"My_Sky My Sky.hdr"});
  QFile stored(assets + "/My_Sky/My Sky.hdr");
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  EXPECT_EQ(stored.readAll(), "radiance");

  // The same file under the same name again: the folder from the first import now makes the name
  // taken, and the dialog stays open with the error.
  import_through("assetType_exrFile", sky, "My_Sky");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return probe.text_of("assetNameError") == "An asset with this name already exists"; },
      kPatienceMs));
  EXPECT_TRUE(probe.shows("assetNameDialog"));
  photograph_in("environment_name_taken");
  // The open dialog takes a second try, and the message changes from the taken name to the space.
  probe.find("assetNameField")->setProperty("text", "My Sky");
  probe.click("assetNameOk");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return probe.text_of("assetNameError") == "Asset name cannot contain spaces"; },
      kPatienceMs));
  probe.click("assetNameCancel");
  ASSERT_TRUE(wait_dialogs_closed());
  // The hidden entries are included to show that neither refused name left an import folder
  // behind.
  EXPECT_EQ(QDir(assets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"My_Sky"});

  // A missing pick and a cancelled one end the import.
  import_through("assetType_glbFile", home.path("picked/gone.glb"), std::nullopt);
  ASSERT_TRUE(wait_bar("error: Selected file does not exist"));
  EXPECT_EQ(picker.asked.back(), "file:glb");
  ASSERT_TRUE(wait_dialogs_closed());
  // An empty optional plays the cancelled dialog. import_through() sets the answer from a path, so
  // the clicks are written out here.
  picker.answer.reset();
  probe.click("addAssetButton");
  ASSERT_TRUE(probe.wait_shown("assetType_zipFile"));
  probe.click("assetType_zipFile");
  EXPECT_EQ(picker.asked.back(), "file:zip");
  ASSERT_TRUE(wait_dialogs_closed());

  // The export copies the listed file where the save dialog says.
  picker.answer = home.path("exported.hdr");
  probe.click_in(probe.find("asset0"), "exportAssetButton");
  ASSERT_TRUE(wait_bar("success: Asset exported successfully to " + home.path("exported.hdr")));
  // The request holds the dialog's title and the proposed file name, which is that of the stored
  // file and not the asset's name My_Sky.
  EXPECT_EQ(picker.asked.back(), "save:Export File:My Sky.hdr");
  QFile exported(home.path("exported.hdr"));
  ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
  EXPECT_EQ(exported.readAll(), "radiance");
}

TEST_F(ManageEnvironmentTest, WithoutAPickerThePagesFileDialogAnswers) {
  open_screen();
  // With no picker set, the page opens its own dialogs, which the test then works by mouse.
  state->set_picker(nullptr);
  const QString glb = home.path("picked/Robot.glb");
  write(glb, "glTF");
  write(home.path("picked/notes.txt"), "not an asset");
  write(home.path("picked/SHOUTED.GLB"), "glTF");
  probe.click("addFirstAssetButton");
  ASSERT_TRUE(wait_opened("assetTypePopup"));
  probe.click("assetType_glbFile");
  QObject* dialog = opened_dialog("assetFileDialog");
  ASSERT_TRUE(dialog);
  // The type popup must have finished closing before the mouse is used on the dialog.
  ASSERT_TRUE(wait_closed("assetTypePopup"));
  EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList{"GLB (*.glb *.GLB)"});
  dialog->setProperty("currentFolder", QUrl::fromLocalFile(home.path("picked")));
  // The dialog's own list, as the user sees it: only the kind's files, and a double click on
  // the file opens it.
  QQuickItem* entry = nullptr;
  // The entry is searched for again on each call. After the photographs the test calls this once
  // more, so that the double click does not use a pointer from before the language switches.
  auto wait_entry = [&] {
    return QTest::qWaitFor(
        [&] {
          entry = item_with_text(window.contentItem(), "Robot.glb");
          return entry && entry->isVisible();
        },
        kPatienceMs);
  };
  ASSERT_TRUE(wait_entry());
  // Meaningful only after the wait above, which shows that the folder's files have been loaded.
  // SHOUTED.GLB passes because the filter names both spellings of the extension.
  EXPECT_EQ(item_with_text(window.contentItem(), "notes.txt"), nullptr);
  EXPECT_NE(item_with_text(window.contentItem(), "SHOUTED.GLB"), nullptr);
  photograph_in("environment_file_dialog");
  ASSERT_TRUE(wait_entry());
  // The mouse event wants window coordinates, so the middle of the entry is mapped to the scene
  // first.
  QTest::mouseDClick(&window, Qt::LeftButton, {},
                     entry->mapToScene(QPointF(entry->width() / 2, entry->height() / 2)).toPoint());
  ASSERT_TRUE(probe.wait_shown("assetNameDialog"));
  EXPECT_EQ(probe.find("assetNameField")->property("text"), "Robot");
  probe.click("assetNameOk");
  ASSERT_TRUE(wait_bar("success: File added successfully"));
  EXPECT_EQ(listed(), QStringList{"Robot Robot.glb"});
}

// The folder dialog as the user meets it: its list of folders, a double click entering one,
// Cancel ending the import, the chosen folder imported; the save dialog of the export.
TEST_F(ManageEnvironmentTest, WithoutAPickerTheFolderAndSaveDialogsAnswer) {
  open_screen();
  state->set_picker(nullptr);
  write(home.path("picked/Room/room.gltf"), "{}");
  write(home.path("picked/Other/other.gltf"), "{}");
  // The lambda returns a value, which rules out the ASSERT macros, so it uses EXPECT and may
  // return null; the callers assert on the result.
  auto open_folder_dialog = [&] {
    probe.click(probe.shows("addFirstAssetButton") ? "addFirstAssetButton" : "addAssetButton");
    EXPECT_TRUE(wait_opened("assetTypePopup"));
    probe.click("assetType_gltfFolder");
    QObject* dialog = opened_dialog("assetFolderDialog");
    EXPECT_TRUE(wait_closed("assetTypePopup"));
    if (dialog) dialog->setProperty("currentFolder", QUrl::fromLocalFile(home.path("picked")));
    return dialog;
  };
  // It searches the shown items only and waits, because the dialog fills its list some time after
  // currentFolder is set.
  auto shown_item = [&](const QString& text) {
    QQuickItem* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          found = shown_item_with_text(window.contentItem(), text);
          return found != nullptr;
        },
        kPatienceMs))
        << text.toStdString();
    return found;
  };
  auto double_click = [&](QQuickItem* item) {
    QTest::mouseDClick(&window, Qt::LeftButton, {},
                       item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
  };

  QObject* dialog = open_folder_dialog();
  ASSERT_TRUE(dialog);
  ASSERT_TRUE(shown_item("Other"));
  photograph_in("environment_folder_dialog");
  probe.click("fileDialogCancel");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, kPatienceMs));
  // The button for an empty list is still there, so cancelling has added nothing, and no name was
  // asked for.
  EXPECT_TRUE(probe.shows("addFirstAssetButton"));
  EXPECT_FALSE(probe.shows("assetNameDialog"));

  dialog = open_folder_dialog();
  ASSERT_TRUE(dialog);
  double_click(shown_item("Room"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The double click enters Room instead of choosing it. Accepting afterwards takes the
        // folder the dialog is in, which is why the suggested name is "Room" and not "picked".
        return dialog->property("currentFolder").toUrl() ==
               QUrl::fromLocalFile(home.path("picked/Room"));
      },
      kPatienceMs));
  probe.click("fileDialogAccept");
  ASSERT_TRUE(probe.wait_shown("assetNameDialog"));
  EXPECT_EQ(probe.find("assetNameField")->property("text"), "Room");
  probe.click("assetNameOk");
  ASSERT_TRUE(wait_bar("success: Folder added successfully"));
  EXPECT_EQ(listed(), QStringList{"Room room.gltf"});

  ASSERT_TRUE(wait_dialogs_closed());
  // The name popup has to be fully closed, or it could take the click meant for the export button.
  ASSERT_TRUE(wait_closed("assetNamePopup"));
  probe.click_in(probe.find("asset0"), "exportAssetButton");
  QObject* save = opened_dialog("assetSaveDialog");
  ASSERT_TRUE(save);
  photograph_in("environment_save_dialog");
  EXPECT_EQ(probe.find("fileNameTextField")->property("text"), "room.gltf");
  probe.click("fileDialogCancel");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !save->property("visible").toBool(); }, kPatienceMs));
}

TEST_F(ManageEnvironmentTest, AZipKeepsItsInnerPathsAndWritesNothingOutside) {
  open_screen();
  const QString pack = home.path("picked/pack.zip");
  // Two ordinary files, one path that climbs out, one absolute path and two links, one pointing
  // outward and one to a neighbour. Only the two ordinary files may be stored; even the harmless
  // link is left out.
  make_zip(pack, R"([{"name": "pack/inner/model.gltf", "text": "{}"},
                     {"name": "pack/inner/model.bin", "text": "bin"},
                     {"name": "../x", "text": "climbs out"},
                     {"name": "/etc/x", "text": "absolute"},
                     {"name": "pack/inner/x", "link": "../../../x"},
                     {"name": "pack/inner/l", "link": "model.gltf"}])");
  // Taken before the import, so that a file named x that was already below the home does not count
  // against it.
  const QStringList before = outside_files();
  import_through("assetType_zipFile", pack, "Pack");
  ASSERT_TRUE(wait_bar("success: File added successfully"));
  EXPECT_EQ(listed(), QStringList{"inner model.gltf"});
  QStringList stored;
  // Hidden and System make the iterator report hidden files and broken links too, so a link that
  // was unpacked would appear in the list.
  QDirIterator it(assets, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext())
    stored << it.next().mid(assets.size() + 1);
  // The iterator promises no order, so the paths are sorted before the comparison.
  stored.sort();
  EXPECT_EQ(stored, (QStringList{"Pack", "Pack/pack", "Pack/pack/inner",
                                 "Pack/pack/inner/model.bin", "Pack/pack/inner/model.gltf"}));
  EXPECT_EQ(outside_files(), before);
  // Checked by itself, since outside_files() searches only below the home.
  EXPECT_FALSE(QFileInfo::exists("/etc/x"));

  // Capitals: copied as it is, not unpacked, and not listed.
  const QString capitals = home.path("picked/SKY.ZIP");
  QFile::copy(pack, capitals);
  import_through("assetType_zipFile", capitals, "SKY");
  // The same success bar is not shown twice at once: the stored file tells.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return QFileInfo(assets + "/SKY/SKY.ZIP").isFile(); }, kPatienceMs));
  EXPECT_EQ(QDir(assets + "/SKY").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{"SKY.ZIP"});
  // The second import succeeded, yet the list is as before: a stored .ZIP is no listed kind.
  EXPECT_EQ(listed(), QStringList{"inner model.gltf"});
}

TEST_F(ManageEnvironmentTest, AFolderNeedsItsOwnGltfAndIsCopiedWithoutItsLinks) {
  open_screen();
  // The .gltf lies one level down, in sub, which is not enough: the picked folder must hold one
  // itself.
  write(home.path("picked/deep/sub/scene.gltf"), "{}");
  import_through("assetType_gltfFolder", home.path("picked/deep"), std::nullopt);
  ASSERT_TRUE(wait_bar("error: No .gltf file found in the selected folder"));
  EXPECT_EQ(picker.asked, QStringList{"folder"});
  // The folder is refused before a name is asked for.
  EXPECT_FALSE(probe.shows("assetNameDialog"));

  import_through("assetType_gltfFolder", home.path("picked/none"), std::nullopt);
  ASSERT_TRUE(wait_bar("error: Selected directory does not exist"));

  write(home.path("picked/Room/room.gltf"), "{}");
  write(home.path("picked/Room/textures/wall.png"), "png");
  // The link leads to a folder that contains sub/scene.gltf. If the copy followed it, the list
  // would gain "sub scene.gltf".
  QFile::link(home.path("picked/deep"), home.path("picked/Room/linked"));
  import_through("assetType_gltfFolder", home.path("picked/Room"), "Room");
  ASSERT_TRUE(wait_bar("success: Folder added successfully"));
  EXPECT_EQ(listed(), QStringList{"Room room.gltf"});
  EXPECT_TRUE(QFileInfo(assets + "/Room/textures/wall.png").isFile());
  // exists() follows links, and the target is still there, so this would catch a copied link as
  // well as a copied folder.
  EXPECT_FALSE(QFileInfo::exists(assets + "/Room/linked"));
}

TEST_F(ManageEnvironmentTest, AFileOverTheCapIsRefusedWithItsSizeAndNothingIsCopied) {
  open_screen();
  const QString huge = home.path("picked/huge.exr");
  make_sparse(huge, qint64{5} << 30);
  // The name dialog still opens and is answered, so the size is refused by the import itself and
  // not at the pick.
  import_through("assetType_exrFile", huge, "Huge");
  ASSERT_TRUE(
      wait_bar("error: huge.exr is too large to import: 5.0 GiB, an import holds at most 4.0 GiB"))
      << bar_texts().join(u'\n').toStdString();
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_EQ(QDir(assets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{});
}

TEST_F(ManageEnvironmentTest, AnImportFailingHalfWayListsNothingAndShowsItsError) {
  open_screen();
  const QString broken = home.path("picked/broken.zip");
  // The second entry holds five bytes but declares 4096, so the archive fails at m/b.bin, after
  // the sound entry m/a.gltf.
  make_zip(broken, R"([{"name": "m/a.gltf", "text": "{}"},
                       {"name": "m/b.bin", "text": "short", "declare": 4096}])");
  import_through("assetType_zipFile", broken, "Broken");
  // Waits for the first bar of whatever kind, because only parts of the message are checked: that
  // it is an error and that it names the entry.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bar_texts().isEmpty(); }, kPatienceMs));
  EXPECT_EQ(bar_texts().size(), 1);
  EXPECT_TRUE(bar_texts().front().startsWith("error: ")) << bar_texts().front().toStdString();
  EXPECT_TRUE(bar_texts().front().contains("m/b.bin")) << bar_texts().front().toStdString();
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_TRUE(probe.shows("noAssetsText"));
  // m/a.gltf comes first in the archive, so it may already have been unpacked when the error came;
  // nothing of it may remain, not even in a hidden folder.
  EXPECT_EQ(QDir(assets).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{});
}

TEST_F(ManageEnvironmentTest, EnablingBTurnsAOffAndTheNextStartGivesTheEngineB) {
  // Written before the screen opens, so the first listing has them: A is asset0 and B is asset1.
  write(assets + "/A/a.glb", "glb");
  write(assets + "/B/b.hdr", "hdr");
  open_screen();
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.shows("asset1"); }, kPatienceMs));
  // The card is looked up anew on each call, so no pointer is kept across changes of the list.
  auto switched = [&](const char* card) {
    return probe.find_in(probe.find(card), "assetSwitch")->property("checked").toBool();
  };
  probe.click_in(probe.find("asset0"), "assetSwitch");
  ASSERT_TRUE(QTest::qWaitFor([&] { return switched("asset0"); }, kPatienceMs));
  // This click goes to the card and not to its switch; both turn the asset on.
  probe.click("asset1");
  ASSERT_TRUE(QTest::qWaitFor([&] { return switched("asset1"); }, kPatienceMs));
  EXPECT_FALSE(switched("asset0"));
  OrvaleService& orvale = shown<OrvaleService>();
  // One entry, not two: enabling B has to take A out of the service's list as well as move the
  // switch.
  ASSERT_EQ(orvale.immersive_assets().size(), 1u);
  EXPECT_EQ(orvale.immersive_assets()[0].name, "B");
  photograph_in("environment_enabled");
  // Switching B off must leave the list empty and not bring A back. B is then switched on again,
  // so that the engine start below has one asset to pass on.
  probe.click_in(probe.find("asset1"), "assetSwitch");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !switched("asset1"); }, kPatienceMs));
  EXPECT_TRUE(orvale.immersive_assets().empty());
  probe.click_in(probe.find("asset1"), "assetSwitch");
  ASSERT_TRUE(QTest::qWaitFor([&] { return switched("asset1"); }, kPatienceMs));

  // A display set-up start with a free virtual display beside the glasses' own.
  NativeBridgeService& devices = root->locator().get<NativeBridgeService>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !devices.monitors().empty(); }, kPatienceMs));
  // A device and a monitor must be known before one can be chosen for the glasses, hence the wait
  // above.
  devices.setSelectedDisplayForGlasses(*devices.selected_device(), devices.monitors().front());
  bool added = false;
  root->locator().get<VirtualDisplayService>().addVirtualDisplay(
      native::build_virtual_display_config(1920, 1080, "Free Desk"), false, false,
      [&](auto) { added = true; });
  // The display is added asynchronously, and the callback sets the local flag. Only then is the
  // monitor list refreshed, so that the new display can show up among the rendering windows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return added; }, kPatienceMs));
  devices.refreshAvailableMonitors();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !devices.orvale_rendering_windows().empty(); }, kPatienceMs));
  orvale.startFreeSetupOrvale(AppFeature::orvaleAdvanced);
  // The recorded arguments appear after the engine process has started. An existing but still
  // empty file does not end the wait, and the log is printed if it runs out.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return QFileInfo(home.path("engine.json")).size() > 0; }, kPatienceMs))
      << home.app_log_text().toStdString();
  // Python takes the argument after --json, parses it and prints only its immersive_assets, so the
  // test depends neither on the other arguments nor on their positions.
  QProcess python;
  python.start(
      "/usr/bin/python3",
      {"-c",
       "import json, sys\n"
       "argv = json.load(open(sys.argv[1]))['argv']\n"
       "print(json.dumps(json.loads(argv[argv.index('--json') + 1])['immersive_assets']))\n",
       home.path("engine.json")});
  ASSERT_TRUE(python.waitForFinished(30000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QJsonArray immersive = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
  // A must be absent from what the engine receives, not merely marked as off.
  ASSERT_EQ(immersive.size(), 1);
  EXPECT_EQ(immersive[0].toObject()["name"].toString(), "B");
  // The engine gets the full path of the file, not that of the folder B.
  EXPECT_EQ(immersive[0].toObject()["path"].toString(), assets + "/B/b.hdr");
}

}  // namespace
}  // namespace tarn::app

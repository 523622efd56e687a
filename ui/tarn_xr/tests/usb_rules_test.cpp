// Our USB device rules: when they count as installed, the command the user is given, the
// installation through a stand-in privilege prompt, and the vendors they cover.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cstdint>

#include "app/services/usb_rules.h"
#include "ar_driver_utils/usb_ids.h"
#include "test_support.h"

namespace tarn::app {
namespace {

constexpr int kWaitMs = 20000;

class UsbRulesTest : public ::testing::Test {
 protected:
  // The real PATH is already saved in path_ when this body runs, since members are initialised
  // first. The body builds a program folder with our rules, three rules folders and a bin folder
  // inside the test's home.
  UsbRulesTest() {
    QDir().mkpath(home.path("program/lib/udev"));
    QDir().mkpath(home.path("rules.d"));
    for (const char* folder : {"run/rules.d", "lib/rules.d"})
      QDir().mkpath(home.path(folder));
    QDir().mkpath(home.path("bin"));
    // QFile::copy makes no folders, so the mkpath for lib/udev has to come before it.
    QFile::copy(QStringLiteral(UDEV_RULES_FILE), rules.ours());
    // Only the tools a test puts there, and what the install script needs beside them.
    for (const char* name : {"install"})
      QFile::link(QStringLiteral("/bin/") + name, home.path(QStringLiteral("bin/") + name));
    // The bin folder becomes the whole PATH, so the machine's own pkexec and udevadm are out of
    // reach and a tool exists only if a test wrote it.
    qputenv("PATH", home.path("bin").toUtf8());
  }
  // The environment belongs to the whole process, so a PATH left changed would reach the tests
  // that run afterwards.
  ~UsbRulesTest() override { qputenv("PATH", path_); }

  // The interpreter is given by its full path because the test's PATH holds no sh. Without the
  // execute permission the script would not count as a program.
  void tool(const QString& name, const QByteArray& script) {
    QFile file(home.path("bin/" + name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + script);
    file.close();
    QFile::setPermissions(file.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  static void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  // The outcome comes through a callback, so this runs the event loop until it is set. An outcome
  // that never comes fails the expectation and returns an empty optional, which equals no Outcome.
  std::optional<UsbRules::Outcome> install() {
    std::optional<UsbRules::Outcome> outcome;
    rules.install([&](UsbRules::Outcome o) { outcome = o; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kWaitMs));
    return outcome;
  }
  QString log_of_tools() const {
    QFile file(home.path("tools.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  // Initialisation follows declaration order: the PATH is read before the constructor changes it,
  // and home exists before rules takes its paths.
  QByteArray path_ = qgetenv("PATH");
  TestHome home;
  UsbRules rules{home.path("program"), home.path("rules.d"),
                 QStringList{home.path("run/rules.d"), home.path("lib/rules.d")}};
};

// udev reads the first file of a name in the order: system folder, runtime's, packages'.
TEST_F(UsbRulesTest, InstalledWhenTheFileUdevReadsUnderOurNameIsOurs) {
  struct Case {
    const char* name;
    std::optional<QByteArray> system, runtime, package;  // none: no file of our name there
    bool ours_there;
    bool installed;
  };
  QFile ours_file(rules.ours());
  ASSERT_TRUE(ours_file.open(QIODevice::ReadOnly));
  const QByteArray ours = ours_file.readAll();
  ours_file.close();
  // Ten bytes short of ours, so a file that merely exists under our name is told apart from one
  // with our content.
  const QByteArray older = ours.left(ours.size() - 10);
  const std::nullopt_t none = std::nullopt;
  // The first file found decides. With an older system file and ours in the package folder, the
  // older one is what udev reads, so the answer is false. In "ours_not_shipped" the system file is
  // empty and ours is absent, and those two must not pass as equal.
  for (const Case& c : {
           Case{"equal", ours, none, none, true, true},
           Case{"missing", none, none, none, true, false},
           Case{"older_rules", older, none, none, true, false},
           Case{"ours_not_shipped", QByteArray(), none, none, false, false},
           Case{"from_a_package", none, none, ours, true, true},
           Case{"at_run_time", none, ours, none, true, true},
           Case{"an_older_system_file_hides_the_package", older, none, ours, true, false},
           Case{"the_runtime_file_hides_the_package", none, older, ours, true, false},
       }) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(UsbRules::kFileName);
    const std::pair<QString, std::optional<QByteArray>> places[] = {
        {rules.target(), c.system},
        {home.path("run/rules.d/" + name), c.runtime},
        {home.path("lib/rules.d/" + name), c.package}};
    // Files of the previous case are removed before the new ones are written, or an absent file in
    // the table would still be on disk.
    QFile::remove(rules.ours());
    if (c.ours_there) write(rules.ours(), ours);
    for (const auto& [path, bytes] : places) {
      QFile::remove(path);
      if (bytes) write(path, *bytes);
    }
    EXPECT_EQ(rules.installed(), c.installed);
  }
}

TEST_F(UsbRulesTest, TheManualCommandQuotesThePaths) {
  // A single quote cannot be escaped inside single quotes in a shell, so the quoting closes, adds
  // an escaped quote and opens again: it's becomes 'it'\''s'.
  UsbRules odd(home.path("it's here"), "/etc/udev/rules.d");
  EXPECT_EQ(odd.manual_command(),
            "sudo install -D -m 0644 '" + home.path("it'\\''s here") +
                "/lib/udev/70-tarnxr-drivers.rules' '/etc/udev/rules.d/70-tarnxr-drivers.rules'"
                " && sudo udevadm control --reload-rules && sudo udevadm trigger");
  EXPECT_EQ(UsbRules("/opt/tarnxr").target(), "/etc/udev/rules.d/70-tarnxr-drivers.rules");
}

TEST_F(UsbRulesTest, ThePromptCopiesTheRulesAndReloadsThem) {
  const QByteArray log = home.path("tools.log").toUtf8();
  // This pkexec logs its first argument, then runs the whole command as the current user, so the
  // real install script does its work on the test's folders.
  tool("pkexec", "echo \"pkexec $1\" >> '" + log + "'\nexec \"$@\"\n");
  tool("udevadm", "echo \"udevadm $*\" >> '" + log + "'\n");
  EXPECT_EQ(install(), UsbRules::Outcome::installed);
  EXPECT_TRUE(rules.installed());
  // The reload has to precede the trigger, since the trigger replays device events against the
  // rules udev has loaded by then.
  EXPECT_EQ(log_of_tools(), "pkexec /bin/sh\nudevadm control --reload-rules\nudevadm trigger\n");
}

TEST_F(UsbRulesTest, AMissingRulesFolderIsMadeByTheInstallation) {
  tool("pkexec", "exec \"$@\"\n");
  tool("udevadm", "exit 0\n");
  // The constructor makes no etc folder, so the installation has to create the whole path. With no
  // other folders to look in, only the installed file can make installed() true.
  UsbRules fresh{home.path("program"), home.path("etc/udev/rules.d"), QStringList{}};
  std::optional<UsbRules::Outcome> outcome;
  fresh.install([&](UsbRules::Outcome o) { outcome = o; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, kWaitMs));
  EXPECT_EQ(outcome, UsbRules::Outcome::installed);
  EXPECT_TRUE(fresh.installed());
}

TEST_F(UsbRulesTest, NoPromptOrARefusalLeavesTheManualWay) {
  // This has to run before tool() writes a pkexec, as it covers the case where none is found.
  EXPECT_EQ(install(), UsbRules::Outcome::manual) << "no pkexec on the path";
  // 126 is the status pkexec gives when the user dismisses its prompt.
  tool("pkexec", "exit 126\n");
  EXPECT_EQ(install(), UsbRules::Outcome::manual);
  EXPECT_FALSE(rules.installed());
}

TEST_F(UsbRulesTest, EveryVendorTheClassifierTakesIsGrantedForHidrawAndUsb) {
  QFile file(rules.ours());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  // One device of every kind the classifier knows, by its real vendor.
  const std::pair<std::uint16_t, std::uint16_t> samples[] = {
      {0x3318, 0x0424}, {0x3318, 0x0437}, {0x0486, 0x573C}, {0x05A9, 0x0680},
      {0x04D2, 0x162F}, {0x35CA, 0x1011}, {0x1BBB, 0xAF50}, {0x3941, 0xAF50}};
  for (auto [vendor, product] : samples) {
    // udev compares the attribute as text, so the id needs four lower-case digits: 0x05A9 becomes
    // "05a9".
    const QString id = QString::asprintf("%04x", vendor);
    SCOPED_TRACE(id.toStdString());
    // The classifier takes the product first, the reverse of the pairs above. Both are 16-bit
    // numbers, so the compiler would not notice a swap.
    ASSERT_TRUE(ar_driver_utils::glasses_kind_from_usb_ids(product, vendor).has_value());
    for (const char* subsystem : {"hidraw", "usb"}) {
      // The search is literal, so a change of spacing or key order in the rules file fails here
      // even if udev reads it the same way.
      EXPECT_TRUE(text.contains(QStringLiteral("SUBSYSTEM==\"%1\", ATTRS{idVendor}==\"%2\", "
                                               "TAG+=\"uaccess\"")
                                    .arg(QLatin1String(subsystem), id)));
    }
  }
}

}  // namespace
}  // namespace tarn::app

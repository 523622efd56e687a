// The glasses' own settings page: the engine's events on its tables, the cards and their
// controls, and the whole UI host with a stand-in engine program and a Python stand-in for its
// link on the real native library's socket.

#include <gtest/gtest.h>
#include <signal.h>

#include <QSignalSpy>

#include "app/modules/glasses_osd/osd_settings.h"
#include "app/services/orvale_service.h"
#include "running_host.h"
#include "sleeping_engine.h"
#include "tarn_common/app_router.h"

namespace tarn::app {
namespace {

using native::GlassSettingKind;
namespace ev = native::fusion_event;
namespace gs = native::glass_setting;
using Supported = std::vector<std::pair<GlassSettingKind, std::optional<std::int32_t>>>;

OsdSettings connected_with(const Supported& supported) {
  OsdSettings settings;
  apply_event(settings, native::FusionEvent{ev::GlassConnected{"XREAL Air"}});
  apply_event(settings, native::FusionEvent{ev::SupportedGlassSettings{supported}});
  return settings;
}

TEST(OsdSettingsTest, ASupportedListIsReadInItsOrderAndShownInThePagesOrder) {
  OsdSettings settings;
  apply_event(settings, native::FusionEvent{ev::GlassConnected{"XREAL Air"}});
  apply_event(settings, native::FusionEvent{ev::GlassSetting{gs::Volume{9}}});
  const OsdReaction reaction = apply_event(
      settings,
      native::FusionEvent{ev::SupportedGlassSettings{{{GlassSettingKind::volume, std::nullopt},
                                                      {GlassSettingKind::brightness, 10},
                                                      {GlassSettingKind::electrochromicFilm, 2},
                                                      {GlassSettingKind::volume, 40}}}});
  EXPECT_EQ(reaction.reads, (std::vector{GlassSettingKind::volume, GlassSettingKind::brightness,
                                         GlassSettingKind::electrochromicFilm}));
  EXPECT_EQ(shown_kinds(settings),
            (std::vector{GlassSettingKind::brightness, GlassSettingKind::volume,
                         GlassSettingKind::electrochromicFilm}));
  EXPECT_EQ(level_maximum(settings, GlassSettingKind::volume), 40) << "the later maximum";
  EXPECT_EQ(shown_value(settings, GlassSettingKind::volume), 9) << "values outlive a new list";
  EXPECT_TRUE(settings.received);

  apply_event(settings, native::FusionEvent{ev::GlassDisconnected{"XREAL Air"}});
  EXPECT_FALSE(settings.glasses || settings.received);
  EXPECT_TRUE(settings.supported.empty() && settings.values.empty());
}

TEST(OsdSettingsTest, LevelsAndListsHaveTheirMaximaDefaultsAndSettings) {
  const OsdSettings settings =
      connected_with({{GlassSettingKind::brightness, 0},
                      {GlassSettingKind::volume, 300},
                      {GlassSettingKind::electrochromicFilm, std::nullopt},
                      {GlassSettingKind::nativeDisplaySize, std::nullopt}});
  struct Case {
    GlassSettingKind kind;
    int maximum;
  };
  for (const Case& c : {Case{GlassSettingKind::brightness, 1}, Case{GlassSettingKind::volume, 255},
                        Case{GlassSettingKind::electrochromicFilm, 255}})
    EXPECT_EQ(level_maximum(settings, c.kind), c.maximum) << static_cast<int>(c.kind);
  EXPECT_EQ(shown_value(settings, GlassSettingKind::brightness), 0);
  EXPECT_EQ(shown_value(settings, GlassSettingKind::nativeDisplaySize), 1) << "medium";
  EXPECT_EQ(shown_value(settings, GlassSettingKind::displayMode), 0) << "normal";

  EXPECT_EQ(setting_for(GlassSettingKind::electrochromicFilm, 2),
            native::GlassSetting{gs::ElectrochromicFilm{2}});
  EXPECT_EQ(setting_for(GlassSettingKind::nativeDofMode, 2),
            native::GlassSetting{gs::NativeDofMode{native::NativeDofMode::smoothFollow}});
  EXPECT_EQ(setting_for(GlassSettingKind::nativeDisplaySize, 5), std::nullopt);
  EXPECT_EQ(setting_for(GlassSettingKind::displayMode, -1), std::nullopt);

  OsdSettings read = settings;
  const OsdReaction failed =
      apply_event(read, native::FusionEvent{ev::GlassSettingReadFailed{GlassSettingKind::volume}});
  EXPECT_EQ(failed.debug_line,
            "Glass setting read failed: " + native::text_of(GlassSettingKind::volume));
  EXPECT_EQ(apply_event(read, native::FusionEvent{ev::Error{"hid gone"}}).error, "hid gone");
}

class GlassesOsdPageTest : public ::testing::Test, public RunningHost {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_sleeping_engine(home));
    ASSERT_TRUE(launch());
  }

  OrvaleService& orvale() { return root->locator().get<OrvaleService>(); }
  // The engine starts; then its link comes.
  void connect_engine() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return orvale().current_pid() != 0; }, kPatienceMs))
        << home.app_log_text().toStdString();
    ASSERT_TRUE(start_link("GlassesCommand"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return orvale().isOrvaleConnected(); }, kPatienceMs));
  }
  void event(const char* json) { send_line(QByteArray(R"({"GlassesFusionEvent":)") + json + "}"); }
  double top_of(const char* name) {
    QQuickItem* item = probe.find(name);
    return item ? item->mapToScene(QPointF(0, 0)).y() : -1;
  }
};

TEST_F(GlassesOsdPageTest, ReportedSettingsBecomeCardsInTheirOrderAndLeavingStopsTheEngine) {
  shown<common::AppRouter>().push("GlassesOsdView");
  ASSERT_TRUE(probe.wait_shown("waitingCard"));
  connect_engine();
  const std::int64_t engine_pid = orvale().current_pid();
  EXPECT_EQ(probe.text_of("waitingText"), "Waiting for glasses...");

  event(R"({"GlassConnected":"XREAL Air"})");
  event(
      R"({"SupportedGlassSettings":[["Volume",null],["Brightness",10],["ElectrochromicFilm",2]]})");
  ASSERT_TRUE(wait_received(3));
  // One read per supported kind; the native library's sends need not keep their order.
  QStringList reads = received();
  reads.sort();
  EXPECT_EQ(reads.join('\n').toStdString(),
            R"({"GlassesCommand":{"ReadGlassSetting":"Brightness"}})"
            "\n"
            R"({"GlassesCommand":{"ReadGlassSetting":"ElectrochromicFilm"}})"
            "\n"
            R"({"GlassesCommand":{"ReadGlassSetting":"Volume"}})");
  ASSERT_TRUE(probe.wait_shown("osdCard_glassesOsdElectrochromic"));
  ASSERT_TRUE(probe.wait_settled());
  EXPECT_LT(top_of("osdCard_glassesOsdBrightness"), top_of("osdCard_glassesOsdVolume"));
  EXPECT_LT(top_of("osdCard_glassesOsdVolume"), top_of("osdCard_glassesOsdElectrochromic"));
  QQuickItem* film = in("osdCard_glassesOsdElectrochromic", "levelSlider");
  EXPECT_EQ(film->property("to").toDouble(), 2.0);
  EXPECT_EQ(in("osdCard_glassesOsdBrightness", "levelSlider")->property("to").toDouble(), 10.0);
  EXPECT_EQ(in("osdCard_glassesOsdVolume", "levelSlider")->property("to").toDouble(), 255.0);
  EXPECT_EQ(in("osdCard_glassesOsdVolume", "levelValue")->property("text").toString(), "0");

  event(R"({"GlassSetting":{"Brightness":7}})");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return in("osdCard_glassesOsdBrightness", "levelValue")->property("text") == "7"; },
      kPatienceMs));
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    shown<LanguageSwitch>().select(code);
    photograph("glasses_osd");
  }
  shown<LanguageSwitch>().select("en");

  film = in("osdCard_glassesOsdElectrochromic", "levelSlider");
  ASSERT_TRUE(film);
  film->setProperty("value", 2.0);
  QMetaObject::invokeMethod(film, "moved");
  ASSERT_TRUE(wait_received(4));
  EXPECT_EQ(received().back(),
            R"({"GlassesCommand":{"ApplyGlassSetting":{"ElectrochromicFilm":2}}})");

  // A film of two states is a switch.
  event(R"({"SupportedGlassSettings":[["ElectrochromicFilm",1]]})");
  ASSERT_TRUE(wait_received(5));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return probe.shows("levelSwitch") && !probe.shows("osdCard_glassesOsdVolume"); },
      kPatienceMs));
  EXPECT_TRUE(in("osdCard_glassesOsdElectrochromic", "levelSwitch")->property("checked").toBool());

  probe.click("refreshButton");
  ASSERT_TRUE(wait_received(6));
  EXPECT_EQ(received().back(), R"({"GlassesCommand":"QuerySupportedGlassSettings"})");

  probe.click("backButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return orvale().current_pid() == 0; }, kPatienceMs));
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return ::kill(static_cast<pid_t>(engine_pid), 0) != 0; }, kPatienceMs))
      << "the engine was stopped";
}

TEST_F(GlassesOsdPageTest, ALostLinkAfterTheGlassesCameClosesThePageAndSaysSo) {
  auto& router = shown<common::AppRouter>();
  router.push("GlassesOsdView");
  connect_engine();
  event(R"({"GlassConnected":"XREAL Air"})");
  event(R"({"SupportedGlassSettings":[]})");
  ASSERT_TRUE(probe.wait_shown("noSettings"));

  QSignalSpy bars(&shown<common::Ui>(), &common::Ui::barRequested);
  link.kill();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return router.currentScreen() != "GlassesOsdView"; }, kPatienceMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, kPatienceMs));
  EXPECT_EQ(bars.back().at(2).toString(), "Glasses disconnected");
  EXPECT_TRUE(QTest::qWaitFor([&] { return orvale().current_pid() == 0; }, kPatienceMs));
}

}  // namespace
}  // namespace tarn::app

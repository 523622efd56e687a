// The glasses settings panel: its edits and the engine's reports on the head-tracking state, the
// axis pairing's wires, and the whole UI host with a stand-in engine on the real native library's
// socket, each message read where the engine would read it.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/modules/glasses_settings/glasses_settings_edit.h"
#include "app/services/orvale_service.h"
#include "running_host.h"
#include "tarn_common/app_router.h"

namespace tarn::app {
namespace {

using native::GlassStatePersistent;
using Pairs = std::vector<std::pair<std::string, std::string>>;

GlassStatePersistent reported_state() {
  GlassStatePersistent state;
  state.name = "XREAL Air";
  state.yaw_sensitivity = state.pitch_sensitivity = state.roll_sensitivity = 1.0;
  state.glasses_sensitivity = 1.0;
  state.six_dof_sensitivity = 4.5;
  state.pause_6dof = true;
  state.auto_electrochromic_film = true;
  state.axis_pairs = Pairs{{"yaw", "yaw"}, {"pitch", "pitch"}, {"roll", "roll"}};
  return state;
}

// The fields that the panel never edits: what every edit must carry through.
void expect_kept(const GlassStatePersistent& edited) {
  const GlassStatePersistent before = reported_state();
  EXPECT_EQ(edited.name, before.name);
  EXPECT_EQ(edited.six_dof_sensitivity, before.six_dof_sensitivity);
  EXPECT_EQ(edited.pause_6dof, before.pause_6dof);
  EXPECT_EQ(edited.auto_electrochromic_film, before.auto_electrochromic_film);
}

TEST(GlassesSettingsEditTest, EachEditChangesItsOwnFieldsAndCarriesTheRestThrough) {
  const GlassStatePersistent all = with_sensitivity(reported_state(), SensitivityAxis::all, 2.3);
  EXPECT_EQ(std::vector({all.glasses_sensitivity, all.yaw_sensitivity, all.pitch_sensitivity,
                         all.roll_sensitivity}),
            std::vector({2.3, 2.3, 2.3, 2.3}));
  expect_kept(all);
  const GlassStatePersistent pitch =
      with_sensitivity(reported_state(), SensitivityAxis::pitch, 0.4);
  EXPECT_EQ(
      std::vector({pitch.yaw_sensitivity, pitch.pitch_sensitivity, pitch.glasses_sensitivity}),
      std::vector({1.0, 0.4, 1.0}));

  const GlassStatePersistent yaw = with_inverted(reported_state(), SensitivityAxis::yaw, true);
  EXPECT_TRUE(yaw.invert_yaw);
  EXPECT_FALSE(yaw.invert_pitch || yaw.invert_roll);
  expect_kept(yaw);
  EXPECT_EQ(with_inverted(reported_state(), SensitivityAxis::all, true).invert_yaw, false);
  EXPECT_EQ(sensitivity_axis("All"), std::nullopt);
}

TEST(GlassesSettingsEditTest, AJoinReplacesTheCameraAxissFirstPairOrAddsOne) {
  struct Case {
    const char* name;
    Pairs before;
    std::pair<std::string, std::string> join;
    Pairs after;
  };
  const Case cases[] = {
      {"replaces",
       {{"yaw", "yaw"}, {"roll", "roll"}},
       {"yaw", "roll"},
       {{"yaw", "roll"}, {"roll", "roll"}}},
      {"first of two",
       {{"yaw", "pitch"}, {"yaw", "yaw"}},
       {"yaw", "roll"},
       {{"yaw", "roll"}, {"yaw", "yaw"}}},
      {"adds", {{"yaw", "yaw"}}, {"pitch", "roll"}, {{"yaw", "yaw"}, {"pitch", "roll"}}},
      {"from none", {}, {"roll", "yaw"}, {{"roll", "yaw"}}},
  };
  for (const Case& c : cases) {
    GlassStatePersistent state = reported_state();
    state.axis_pairs = c.before;
    const GlassStatePersistent joined = with_axis_pair(state, c.join.first, c.join.second);
    EXPECT_EQ(joined.axis_pairs.items(), c.after) << c.name;
    EXPECT_EQ(state.axis_pairs.items(), c.before) << c.name << ": the old state keeps its list";
    expect_kept(joined);
  }
}

TEST(GlassesSettingsEditTest, AReportReplacesOnlyTheMembersItCarries) {
  const GlassesPanelValues first =
      with_report({}, native::GlassesSettingsUpdate{std::nullopt, reported_state()});
  EXPECT_EQ(first.camera_fov, 25.0) << "a first report without an angle shows 25 degrees";
  ASSERT_TRUE(first.glass_state);
  const GlassesPanelValues angle_only =
      with_report(first, native::GlassesSettingsUpdate{50.0, std::nullopt});
  EXPECT_EQ(angle_only.camera_fov, 50.0);
  EXPECT_EQ(angle_only.glass_state, first.glass_state);
  const GlassesPanelValues nothing = with_report(angle_only, std::nullopt);
  EXPECT_EQ(nothing.camera_fov, 50.0);
}

TEST(GlassesSettingsEditTest, WiresRunFromTheGlassesColumnToTheCameraColumn) {
  // W = 445: columns 200 wide, the gap from x 200 to 245; H = 125: node middles at 17, 62.5, 108.
  struct Case {
    const char* name;
    double width, height;
    Pairs pairs;
    std::array<std::optional<AxisWire>, 3> wires;
  };
  const AxisWire yaw_yaw{200, 17, 245, 17, "yaw"};
  const AxisWire pitch_pitch{200, 62.5, 245, 62.5, "pitch"};
  const AxisWire roll_roll{200, 108, 245, 108, "roll"};
  const AxisWire roll_yaw{200, 108, 245, 17, "roll"};
  const Case cases[] = {
      {"defaults run straight",
       445,
       125,
       {{"yaw", "yaw"}, {"pitch", "pitch"}, {"roll", "roll"}},
       {yaw_yaw, pitch_pitch, roll_roll}},
      {"roll drives yaw and roll",
       445,
       125,
       {{"yaw", "roll"}, {"pitch", "pitch"}, {"roll", "roll"}},
       {roll_yaw, pitch_pitch, roll_roll}},
      {"no pair for pitch: pitch to pitch",
       445,
       125,
       {{"yaw", "yaw"}, {"roll", "roll"}},
       {yaw_yaw, pitch_pitch, roll_roll}},
      {"an unknown axis draws nothing",
       445,
       125,
       {{"yaw", "tilt"}},
       {std::nullopt, pitch_pitch, roll_roll}},
      {"no width", 0, 125, {}, {}},
      {"no height", 445, -1, {}, {}},
  };
  for (const Case& c : cases) {
    GlassStatePersistent state = reported_state();
    state.axis_pairs = c.pairs;
    EXPECT_EQ(axis_wires(c.width, c.height, state), c.wires) << c.name;
  }
}

// The whole UI host on the real native library; the engine is a Python stand-in on the link's
// socket that prints every glasses-settings message it gets and sends the lines of its input.
class GlassesSettingsPanelTest : public ::testing::Test, public RunningHost {
 protected:
  void SetUp() override {
    ASSERT_TRUE(launch());
    ASSERT_TRUE(start_link("GlassesSettings"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return orvale().isOrvaleConnected(); }, kPatienceMs))
        << link.readAllStandardError().toStdString() << home.app_log_text().toStdString();
  }

  OrvaleService& orvale() { return root->locator().get<OrvaleService>(); }
  common::AppRouter& router() { return shown<common::AppRouter>(); }
  // The engine reports its settings: `state` is a JSON object text or "null".
  void report(const QString& fov, const QString& state) {
    send_line(QStringLiteral(R"({"GlassesSettingsChanged":{"camera_fov":%1,"glass_state":%2}})")
                  .arg(fov, state)
                  .toUtf8());
  }
  static QString reported_state_json() {
    return R"({"name":"XREAL Air","pause_3dof":false,"yaw_sensitivity":1.0,"invert_yaw":false,)"
           R"("pitch_sensitivity":1.0,"invert_pitch":false,"roll_sensitivity":1.0,)"
           R"("invert_roll":false,"glasses_sensitivity":1.0,"six_dof_sensitivity":4.5,)"
           R"("pause_6dof":true,"auto_electrochromic_film":true,)"
           R"("axis_pairs":[["yaw","yaw"],["pitch","pitch"],["roll","roll"]]})";
  }
  // The glasses state of the newest update.
  QJsonObject last_update_state() {
    const QJsonObject message = QJsonDocument::fromJson(received().back().toUtf8()).object();
    return message["UpdateGlassesSettings"].toObject()["glass_state"].toObject();
  }
  // Moves a slider as a finger does: a new value, then the slider's own `moved`.
  void move_slider(QQuickItem* slider, double value) {
    ASSERT_TRUE(slider);
    slider->setProperty("value", value);
    QMetaObject::invokeMethod(slider, "moved");
  }
};

// Glasses without settings (the virtual ones): the engine never reports a state, so the wait
// ends in a message instead of a spinner; a report still shows the settings after it.
TEST_F(GlassesSettingsPanelTest, AnEngineThatNeverReportsEndsTheWaitWithAMessage) {
  router().push("GlassesSettings");
  ASSERT_TRUE(probe.wait_shown("waitingForReport"));
  ASSERT_TRUE(probe.wait_shown("noSettingsText"));
  EXPECT_FALSE(probe.shows("waitingForReport"));
  EXPECT_FALSE(probe.shows("sensitivityCard"));
  for (const char* code : {"en", "ru"}) {
    shown<LanguageSwitch>().select(code);
    photograph(QStringLiteral("glasses_settings_none_") + code);
  }
  shown<LanguageSwitch>().select("en");
  report("30.0", reported_state_json());
  ASSERT_TRUE(probe.wait_shown("sensitivityCard"));
  EXPECT_FALSE(probe.shows("noSettingsText"));
}

TEST_F(GlassesSettingsPanelTest, EditsGoOutWholeReportsAreTheTruthAndJoinsDrawTheirWire) {
  router().push("GlassesSettings");
  ASSERT_TRUE(probe.wait_shown("waitingForReport")) << "connected, nothing reported yet";
  ASSERT_TRUE(wait_received(1));
  EXPECT_EQ(received().back(), R"("SyncGlassesSettings")");

  report("30.0", reported_state_json());
  ASSERT_TRUE(probe.wait_shown("sensitivityCard"));
  ASSERT_TRUE(probe.wait_settled());
  EXPECT_EQ(probe.text_of("fovValue"), "30°");
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    shown<LanguageSwitch>().select(code);
    photograph("glasses_settings");
  }
  shown<LanguageSwitch>().select("en");

  // "All" sets the three axes and the overall sensitivity in one message.
  move_slider(in("sensitivity_all", "sensitivitySlider"), 2.3);
  ASSERT_TRUE(wait_received(2));
  QJsonObject state = last_update_state();
  for (const char* field :
       {"yaw_sensitivity", "pitch_sensitivity", "roll_sensitivity", "glasses_sensitivity"})
    EXPECT_NEAR(state[field].toDouble(), 2.3, 1e-6) << field;
  EXPECT_NEAR(QJsonDocument::fromJson(received().back().toUtf8())
                  .object()["UpdateGlassesSettings"]
                  .toObject()["camera_fov"]
                  .toDouble(),
              30.0, 1e-6);
  for (const char* row : {"sensitivity_yaw", "sensitivity_pitch", "sensitivity_roll"})
    EXPECT_EQ(in(row, "sensitivityValue")->property("text").toString(), "2.3") << row;

  // Invert changes its flag only; the fields the panel never shows go back as they came.
  probe.reveal("settingsList", "sensitivity_yaw");
  probe.click("invertChip");
  ASSERT_TRUE(wait_received(3));
  state = last_update_state();
  EXPECT_TRUE(state["invert_yaw"].toBool());
  EXPECT_TRUE(in("sensitivity_yaw", "invertChip")->property("highlighted").toBool());
  EXPECT_FALSE(in("sensitivity_pitch", "invertChip")->property("highlighted").toBool());
  EXPECT_FALSE(state["invert_pitch"].toBool());
  EXPECT_NEAR(state["six_dof_sensitivity"].toDouble(), 4.5, 1e-6);
  EXPECT_TRUE(state["pause_6dof"].toBool());
  EXPECT_TRUE(state["auto_electrochromic_film"].toBool());

  // Roll (Glasses), then the camera's yaw: one join, which the panel stores and draws.
  probe.reveal("settingsList", "pairingArea");
  probe.click("glassesNode_roll");
  EXPECT_TRUE(probe.text_of("pairingHint").endsWith("ROLL"));
  probe.click("cameraNode_yaw");
  ASSERT_TRUE(wait_received(4));
  const QJsonArray pairs = last_update_state()["axis_pairs"].toArray();
  EXPECT_EQ(pairs.first().toArray(), (QJsonArray{"yaw", "roll"}));
  EXPECT_EQ(pairs.last().toArray(), (QJsonArray{"roll", "roll"}));
  EXPECT_EQ(in("cameraNode_yaw", "cameraConnector")->property("color").value<QColor>(),
            QColor::fromRgbF(0.961F, 0.620F, 0.043F));
  const QVariantList wires = probe.find("pairingArea")->property("wires").toList();
  ASSERT_EQ(wires.size(), 3);
  EXPECT_EQ(wires[0].toMap()["axis"], "roll") << "the wire into yaw comes from roll";
  EXPECT_EQ(wires[0].toMap()["startY"].toDouble(), 108.0);
  EXPECT_EQ(wires[2].toMap()["axis"], "roll");
  photograph("glasses_settings_roll_drives_yaw");

  // A report with only an angle leaves the state; the panel sends nothing back.
  report("50.0", "null");
  ASSERT_TRUE(QTest::qWaitFor([&] { return probe.text_of("fovValue") == "50°"; }, kPatienceMs));
  EXPECT_EQ(in("sensitivity_yaw", "sensitivityValue")->property("text").toString(), "2.3");

  // Offline: only the hint; Reset tells that the engine is not connected.
  QSignalSpy bars(&shown<common::Ui>(), &common::Ui::barRequested);
  link.kill();
  ASSERT_TRUE(probe.wait_shown("offlineHint"));
  EXPECT_FALSE(probe.shows("sensitivityCard"));
  probe.click("resetButton");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, kPatienceMs));
  EXPECT_EQ(bars.back().at(2).toString(), "Orvale is not connected");
  EXPECT_EQ(received().size(), 4);
}

}  // namespace
}  // namespace tarn::app

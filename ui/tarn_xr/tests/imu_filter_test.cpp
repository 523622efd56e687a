// The head-tracking page: what a stored filter opens as, the kinds keeping their own values,
// Reset, Apply storing and sending the filter, and the back button storing nothing; shown in a
// window on the test display and photographed in every language.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/modules/imu_filter/imu_filter_state.h"
#include "app/services/orvale_command.h"
#include "screen_window.h"

namespace tarn::app {
namespace {

using imu_filter::FusionAhrs;
using imu_filter::Madgwick;
using imu_filter::Mahony;
using imu_filter::Plain;

// One row: what storage holds, nothing included, and the choice the page must show for it.
struct StoredCase {
  const char* name;
  std::optional<ImuFilterType> stored;
  ImuFilterChoice opens_as;
};

// Starts from the default values and changes only what the edit touches, so each expected choice
// also states that the parameters of the other kinds stay at their defaults.
ImuFilterChoice with(FilterKind kind, auto edit) {
  ImuFilterChoice choice{kind, {}};
  edit(choice.values);
  return choice;
}

TEST(ImuFilterChoiceTest, AStoredFilterOpensAsItsKindWithItsValuesInTheSliderRanges) {
  // A stored value need not be a number. NaN is neither below nor above a limit, so limiting to a
  // range does not catch it; it needs a case of its own.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const StoredCase cases[] = {
      {"nothing stored", std::nullopt, {}},
      {"plain", ImuFilterType{Plain{}}, {FilterKind::plain, {}}},
      {"fusion beyond the ranges", ImuFilterType{FusionAhrs{3.0F, 4000.0F, -5.0F, 91.0F}},
       with(FilterKind::fusionAhrs,
            [](ImuFilterValues& v) {
              // Each value moves to the nearest end of its slider: 3.0 to 1.0, 4000 to 2000, -5 to
              // 0 and 91 to 90.
              v.gain = 1.0F;
              v.gyroscope_range = 2000.0F;
              v.acceleration_rejection = 0.0F;
              v.magnetic_rejection = 90.0F;
            })},
      {"fusion not a number", ImuFilterType{FusionAhrs{nan, 100.0F, 5.0F, 6.0F}},
       with(FilterKind::fusionAhrs,
            [](ImuFilterValues& v) {
              // Only the unusable gain is replaced, by 0.1; the three good values beside it are
              // kept.
              v.gain = 0.1F;
              v.gyroscope_range = 100.0F;
              v.acceleration_rejection = 5.0F;
              v.magnetic_rejection = 6.0F;
            })},
      {"madgwick below", ImuFilterType{Madgwick{0.0}},
       with(FilterKind::madgwick, [](ImuFilterValues& v) { v.beta = 0.01; })},
      {"mahony within and above", ImuFilterType{Mahony{1.5, 0.7}},
       with(FilterKind::mahony,
            [](ImuFilterValues& v) {
              // Each parameter is limited by itself: kp 1.5 lies within its range and stays, while
              // ki 0.7 is cut to 0.2.
              v.kp = 1.5;
              v.ki = 0.2;
            })},
  };
  for (const StoredCase& c : cases) {
    EXPECT_EQ(choice_from_stored(c.stored), c.opens_as) << c.name;
    // What the page opens with is what Apply stores, unchanged.
    EXPECT_EQ(choice_from_stored(filter_of(c.opens_as)), c.opens_as) << c.name;
  }
}

TEST(ImuFilterChoiceTest, ResetPutsBackOnlyTheKindsOwnParameters) {
  // The last three values are beta, kp and ki. All are moved off their defaults, so a reset that
  // reaches too far, or not far enough, changes the comparison.
  ImuFilterValues moved{0.9F, 1000.0F, 1.0F, 2.0F, 0.15, 1.9, 0.1};
  ImuFilterValues mahony_reset = moved;
  mahony_reset.kp = 0.5;
  mahony_reset.ki = 0.0;
  EXPECT_EQ(reset_kind(moved, FilterKind::mahony), mahony_reset);
  // Built the other way round: everything starts at its default and the values of the other two
  // kinds are put back, so only the fusion parameters may differ from `moved`.
  ImuFilterValues fusion_reset = ImuFilterValues{};
  fusion_reset.beta = 0.15;
  fusion_reset.kp = 1.9;
  fusion_reset.ki = 0.1;
  EXPECT_EQ(reset_kind(moved, FilterKind::fusionAhrs), fusion_reset);
  // The plain filter has no parameters, so its reset changes nothing, and turning it into a filter
  // drops the values kept for the other kinds.
  EXPECT_EQ(reset_kind(moved, FilterKind::plain), moved);
  EXPECT_EQ(filter_of({FilterKind::plain, moved}), ImuFilterType{Plain{}});
}

class ImuFilterPageTest : public ::testing::Test, public ScreenWindow {
 protected:
  void SetUp() override {
    bool linked = false;
    // Linking finishes later, through the callback. A test that goes on without it could press
    // Apply before anything can be sent, so setup fails here instead.
    orvale.init([&] { linked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return linked; }, 10000));
  }
  // Goes by way of home, so that Apply and the back button have a screen to return to. Storage
  // must be filled before this call, since the page takes its values when it opens.
  void open() {
    show("HomeView");
    ASSERT_TRUE(wait_settled());
    router.push("ImuFilterSelectionView");
    ASSERT_TRUE(wait_shown("ImuFilterSelectionView"));
    ASSERT_TRUE(wait_settled());
  }
  // Finds the state object inside the page on screen, so the page must be open. The numbers read
  // from it are not rounded, unlike the row labels.
  ImuFilterState& state() {
    auto* found = find("ImuFilterSelectionView")->findChild<ImuFilterState*>();
    EXPECT_TRUE(found);
    return *found;
  }
  // A missing row gives an empty text, so the comparison fails with a readable message.
  QString row_text(const char* row) {
    QQuickItem* item = find(row);
    return item ? WindowProbe::find_in(item, "parameterLabel")->property("text").toString() : "";
  }
  // Brings the item into view in the list first; a click lands at a window position and would miss
  // an item scrolled out of sight.
  void tap(const char* name) {
    reveal("filterList", name);
    click(name);
  }
  // Presses the row's slider at `fraction` of its length, as a user's tap moves it there.
  void tap_slider(const char* row, double fraction) {
    ASSERT_TRUE(shows(row)) << row;
    reveal("filterList", row);
    QQuickItem* slider = WindowProbe::find_in(find(row), "parameterSlider");
    ASSERT_TRUE(slider);
    // The slider's own coordinates are turned into those of the scene, where the click is made: a
    // fraction of 0.9 is nine tenths along its length, at half its height.
    const QPointF at =
        slider->mapToScene(QPointF(slider->width() * fraction, slider->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, at.toPoint());
  }
  // The filter sits two levels deep: a glasses command among all messages, then a filter setting
  // among the commands. Everything else is skipped, and the order of sending is kept.
  std::vector<native::ImuFilterType> sent_filters() const {
    std::vector<native::ImuFilterType> filters;
    for (const auto& message : native_fake.sent) {
      const auto* command = std::get_if<native::server_message::GlassesCommand>(&message);
      const auto* set =
          command ? std::get_if<native::fusion_command::SetImuFilter>(&command->command) : nullptr;
      if (set) filters.push_back(set->filter);
    }
    return filters;
  }
};

TEST_F(ImuFilterPageTest, AClampedStoredFilterIsWhatApplyStoresAndSends) {
  // Gain 3.0 and range 4000 lie beyond the sliders, 10 and 20 within them. The page opens at 1.0
  // and 2000, and Apply must write those back, not the original numbers.
  storage.setImuFilterType(ImuFilterType{FusionAhrs{3.0F, 4000.0F, 10.0F, 20.0F}});
  open();
  EXPECT_EQ(row_text("gainRow"), "Gain: 1.0");
  EXPECT_EQ(row_text("gyroscopeRangeRow"), "Gyro range (°/s): 2000.0");
  EXPECT_FALSE(shows("betaRow"));
  for (const char* code : {"en", "de", "es", "fr", "ja", "ru", "zh"}) {
    language_switch.select(code);
    photograph("imu_filter_fusion");
  }
  // The notice checked at the end is compared with its English text, so English is restored before
  // Apply.
  language_switch.select("en");

  click("applyButton");
  ASSERT_TRUE(wait_shown("HomeView"));
  const ImuFilterType clamped{FusionAhrs{1.0F, 2000.0F, 10.0F, 20.0F}};
  EXPECT_EQ(storage.getImuFilterType(), clamped);
  // The command may go out after the page has closed, so the test waits for it, then compares the
  // whole list to show that it was sent once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sent_filters().empty(); }, 10000));
  EXPECT_EQ(sent_filters(), (std::vector<native::ImuFilterType>{to_native(clamped)}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bars.isEmpty(); }, 10000));
  EXPECT_EQ(bars.back().at(2).toString(), "Head tracking updated");
}

// Each card's one radio mark is its radio button: no other text on the card is drawn as a ring
// or a dot in a ring.
TEST_F(ImuFilterPageTest, EachCardShowsOneRadioMark) {
  open();
  const QString rings = QStringLiteral("\u25CB\u25EF\u25CF\u25C9\u25CE\u2609\u2299\u29BF");
  for (const char* kind : {"plain", "fusionAhrs", "madgwick", "mahony"}) {
    SCOPED_TRACE(kind);
    QQuickItem* card = find(("filterCard_" + std::string(kind)).c_str());
    ASSERT_TRUE(card);
    int radios = 0;
    QStringList ring_texts;
    // Walks the card's items with a list of pending ones. A hidden item is dropped together with
    // everything below it, as none of that is drawn.
    std::vector<QQuickItem*> pending{card};
    while (!pending.empty()) {
      QQuickItem* item = pending.back();
      pending.pop_back();
      if (!item->isVisible()) continue;
      if (item->inherits("QQuickRadioButton")) ++radios;
      const QString text = item->inherits("QQuickText") ? item->property("text").toString() : "";
      // Only a text that consists of one such character counts as a mark; the same character
      // within a longer text is ignored.
      if (text.size() == 1 && rings.contains(text)) ring_texts << text;
      const QList<QQuickItem*> children = item->childItems();
      pending.insert(pending.end(), children.begin(), children.end());
    }
    EXPECT_EQ(radios, 1);
    // Joined into one string so that a failure prints the marks that were found.
    EXPECT_EQ(ring_texts.join(" ").toStdString(), "");
  }
  for (const char* code : {"en", "fr"}) {
    language_switch.select(code);
    photograph("imu_filter_cards");
  }
}

TEST_F(ImuFilterPageTest, KindsKeepTheirOwnValuesAndResetRestoresTheSelectedOnesDefaults) {
  open();
  tap("radio_madgwick");
  tap_slider("betaRow", 0.9);
  // Kept unrounded, so the later check shows that the value itself survived and not merely its
  // label.
  const double moved_beta = state().beta();
  EXPECT_GT(moved_beta, 0.1);
  // Madgwick was chosen by its radio button, this kind by a tap on its card; both ways must
  // select.
  tap("filterCard_mahony");
  ASSERT_TRUE(wait_shown("kpRow"));
  tap_slider("kpRow", 0.9);
  tap_slider("kiRow", 0.9);
  EXPECT_NE(row_text("kpRow"), "kp: 0.50");
  photograph("imu_filter_mahony");
  // Resets the selected kind only: kp returns to 0.5 and ki to 0, while the beta moved earlier
  // must still be there when madgwick is selected again.
  tap("reset_mahony");
  EXPECT_EQ(row_text("kpRow"), "kp: 0.50");
  EXPECT_EQ(row_text("kiRow"), "ki: 0.000");
  tap("radio_madgwick");
  EXPECT_EQ(state().beta(), moved_beta);
  EXPECT_EQ(row_text("betaRow"), QString("Beta: %1").arg(moved_beta, 0, 'f', 3));
  EXPECT_FALSE(shows("reset_plain"));
}

TEST_F(ImuFilterPageTest, BackStoresAndSendsNothingAndPlainIsSentWithoutParameters) {
  const ImuFilterType stored{Mahony{1.0, 0.1}};
  storage.setImuFilterType(stored);
  open();
  // Makes an edit that is not applied; without one, finding the stored filter unchanged would
  // prove nothing.
  tap_slider("kpRow", 0.1);
  click("backButton");
  ASSERT_TRUE(wait_shown("HomeView"));
  EXPECT_EQ(storage.getImuFilterType(), stored);
  EXPECT_TRUE(sent_filters().empty());

  router.push("ImuFilterSelectionView");
  // The page is reopened and starts from the stored mahony filter, not from the edit that was
  // dropped.
  ASSERT_TRUE(wait_shown("reset_mahony"));
  tap("radio_plain");
  EXPECT_FALSE(shows("reset_mahony"));
  click("applyButton");
  ASSERT_TRUE(wait_shown("HomeView"));
  EXPECT_EQ(storage.getImuFilterType(), ImuFilterType{Plain{}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !sent_filters().empty(); }, 10000));
  const std::vector<native::ImuFilterType> plain{{native::imu_filter_type::Plain{}}};
  // Comparing the whole list also catches a filter from the first visit that went out late, after
  // the check for an empty list had passed.
  EXPECT_EQ(sent_filters(), plain) << "only the plain filter went out";
}

}  // namespace
}  // namespace tarn::app

/*
 * Checks which lines parse_server_message accepts, the exact error and column for those it
 * refuses, the round trip of random messages, and the debug text. Lines and expected results stand
 * in tables, and two helpers build deeply nested input to probe the recursion limit from both
 * sides. Because the error wording is compared in full, renaming or reordering variants in the
 * header also means changing the texts here.
 */
#include <gtest/gtest.h>

#include <set>

#include "ipc_messages/server_message.h"
#include "message_generator.h"
#include "record_texts.h"

namespace {

using namespace ipc_messages;
namespace sm = ipc_messages::server_message;
using record_texts::example_monitor;
using record_texts::kExampleMonitor;

// Gives depth opening brackets and then as many closing ones: 3 gives [[[]]]. depth must not be
// negative, since the cast to size_t would turn it into a huge length.
std::string nested_arrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// A monitor carrying an unknown member of nested arrays, inside an Activate message: the
// message's object and the monitor's take two levels.
std::string activate_nested(int levels) {
  // Cuts the closing brace off the monitor text so that one more member can be added, then closes
  // both the monitor and the message. levels must be at least 2: with 127, the two objects leave
  // 125 nested arrays.
  return R"({"Activate":)" + kExampleMonitor.substr(0, kExampleMonitor.size() - 1) + R"(,"deep":)" +
         nested_arrays(levels - 2) + "}}";
}

TEST(ParseServerMessage, AcceptedLines) {
  const std::pair<std::string, ServerMessage> cases[] = {
      {R"("Ping")", sm::Ping{}},
      {" \t\"Ping\" \r\n", sm::Ping{}},
      {R"({"Ping": null})", sm::Ping{}},
      {R"("\u0050ing")", sm::Ping{}},
      {R"("MoveMouseToOrvale")", sm::MoveMouseToOrvale{}},
      {R"({"Activate":)" + kExampleMonitor + "}", sm::Activate{example_monitor()}},
      {R"({"Deactivate":)" + kExampleMonitor + "}", sm::Deactivate{example_monitor()}},
      {R"({"ShowPopup":"line \"one\"\n\u00e9"})", sm::ShowPopup{"line \"one\"\n\xc3\xa9"}},
      {R"({"GlassesCommand":"Recenter"})",
       sm::GlassesCommand{common_kvo::fusion_command::Recenter{}}},
      {R"({"HotKeyAction":"Recenter"})", sm::HotKeyAction{common_kvo::HotKeyAction::Recenter}},
      {R"({"HotKeyAction":{"BackToOrvale":null}})",
       sm::HotKeyAction{common_kvo::HotKeyAction::BackToOrvale}},
      {R"({"CameraMoveInput": [1, 0, -1]})", sm::CameraMoveInput{1, 0, -1}},
      {R"({"CameraMoveInput":[0.0,0.5,0.0]})", sm::CameraMoveInput{0, 0.5f, 0}},
      {R"({"UpdateGlassesSettings":{"camera_fov":30.0,"glass_state":null}})",
       sm::UpdateGlassesSettings{{30.0f, std::nullopt}}},
      {R"({"UpdateGlassesSettings":[30,null]})", sm::UpdateGlassesSettings{{30.0f, std::nullopt}}},
      {R"({"UpdateGlassesSettings":{}})", sm::UpdateGlassesSettings{}},
      {R"({"KeyboardInput":["KeyA",true]})", sm::KeyboardInput{"KeyA", true}},
      {R"({"KeyboardInput":["NoSuchKey",false]})", sm::KeyboardInput{"NoSuchKey", false}},
      {R"({"SetBasicModeCurvature": 0.5})", sm::SetBasicModeCurvature{0.5f}},
      {R"({"SetBasicModeGap": 2})", sm::SetBasicModeGap{2.0f}},
      {R"({"SetBasicModeGap": -1})", sm::SetBasicModeGap{-1.0f}},
      {R"({"SetBasicModeGap": 1e-50})", sm::SetBasicModeGap{0.0f}},
      {activate_nested(127), sm::Activate{example_monitor()}},
  };
  for (const auto& [line, expected] : cases) {
    auto message = parse_server_message(line);
    // The error text is evaluated only when the assertion fails, so error() is not called on an
    // accepted message.
    ASSERT_TRUE(message) << line << ": " << message.error().text();
    EXPECT_EQ(*message, expected) << line;
  }
}

TEST(ParseServerMessage, RefusedLines) {
  // Must keep the order of the variants array in json::Describe<ServerMessage>, because the error
  // lists the names in that order.
  const std::string all_names =
      "`Ping`, `Pong`, `Exit`, `MoveMouseToOrvale`, `Activate`, `Deactivate`, `ShowPopup`, "
      "`StartCalibration`, "
      "`GlassesCommand`, `HotKeyAction`, `CameraMoveInput`, `ZoomOutCamera`, "
      "`SyncDisplayPositions`, "
      "`UpdateGlassesSettings`, `SyncGlassesSettings`, `ResetGlassesSettings`, `KeyboardInput`, "
      "`SetBasicModeCurvature`, `SetBasicModeGap`";
  // Columns count from 1 and often mark the last character read: "ping" with its quotes ends at 6,
  // and an empty line gives 0. A repeated field is refused at its second name, column 53, before
  // its value. One object carries one message, so a second name after Ping is refused. The \xff
  // byte stands in an ordinary literal because a raw one would keep the backslash as text. The
  // last row is one level past the limit, and its column shifts with the length of
  // kExampleMonitor.
  const std::pair<std::string, std::string> cases[] = {
      {R"("ping")", "unknown variant `ping`, expected one of " + all_names + " at line 1 column 6"},
      {R"({"Ping": {}})", "invalid type: map, expected unit at line 1 column 9"},
      {R"("Activate")", "invalid type: unit variant, expected newtype variant at line 1 column 10"},
      {R"("KeyboardInput")",
       "invalid type: unit variant, expected tuple variant at line 1 column 15"},
      {R"("CameraMoveInput")",
       "invalid type: unit variant, expected tuple variant at line 1 column 17"},
      {R"({"Activate":"x"})",
       "invalid type: string \"x\", expected struct RenderingWindow at line 1 column 15"},
      {R"({"Activate":{"id":1}})", "missing field `name` at line 1 column 20"},
      {R"({"ShowPopup":5})", "invalid type: integer `5`, expected a string at line 1 column 14"},
      {R"({"ShowPopup":")"
       "\xff"
       R"("})",
       "invalid unicode code point at line 1 column 15"},
      {R"({"GlassesCommand":{"Recenter":0}})",
       "invalid type: integer `0`, expected unit at line 1 column 31"},
      {R"({"HotKeyAction":"Pause"})",
       "unknown variant `Pause`, expected one of `BackToOrvale`, `BringAppToCurrentDisplay`, "
       "`Recenter`, "
       "`TogglePause3dof` at line 1 column 23"},
      {R"({"CameraMoveInput": [1, 0]})",
       "invalid length 2, expected tuple variant ServerMessage::CameraMoveInput with 3 elements at "
       "line 1 column 25"},
      {R"({"CameraMoveInput": [1, 0, 0, 0]})", "trailing characters at line 1 column 31"},
      {R"({"CameraMoveInput": [1, 0, 0,]})", "trailing comma at line 1 column 30"},
      {R"({"CameraMoveInput": [1, 0, 0,)", "trailing characters at line 1 column 29"},
      {R"({"CameraMoveInput": [1, 0, 0)", "EOF while parsing a list at line 1 column 28"},
      {R"({"CameraMoveInput": [1 0 0]})", "expected `,` or `]` at line 1 column 24"},
      {R"({"CameraMoveInput": [1,]})", "trailing comma at line 1 column 24"},
      {R"({"CameraMoveInput": 5})",
       "invalid type: integer `5`, expected tuple variant ServerMessage::CameraMoveInput at line 1 "
       "column 21"},
      {R"({"CameraMoveInput":)", "EOF while parsing a value at line 1 column 19"},
      {R"({"KeyboardInput": ["KeyW"]})",
       "invalid length 1, expected tuple variant ServerMessage::KeyboardInput with 2 elements at "
       "line 1 column 25"},
      {R"({"KeyboardInput": ["KeyW", 1]})",
       "invalid type: integer `1`, expected a boolean at line 1 column 28"},
      {R"({"KeyboardInput": "KeyW"})",
       "invalid type: string \"KeyW\", expected tuple variant ServerMessage::KeyboardInput at line "
       "1 column 24"},
      {R"({"SetBasicModeGap": "2"})",
       "invalid type: string \"2\", expected f32 at line 1 column 23"},
      {R"({"SetBasicModeCurvature": 1e39})",
       "invalid value: floating point `1e39`, expected f32 at line 1 column 30"},
      {R"({"UpdateGlassesSettings":{"camera_fov":1e39}})",
       "invalid value: floating point `1e39`, expected f32 at line 1 column 43"},
      {R"({"UpdateGlassesSettings":{"camera_fov":1,"camera_fov":2}})",
       "duplicate field `camera_fov` at line 1 column 53"},
      {R"({"UpdateGlassesSettings":{"glass_state":{"roll_sensitivity":-1e40}}})",
       "invalid value: floating point `-1e40`, expected f32 at line 1 column 65"},
      {"{}", "expected value at line 1 column 2"},
      {R"({"Ping": null, "Pong": null})", "expected value at line 1 column 13"},
      {R"({"Ping": null)", "EOF while parsing an object at line 1 column 13"},
      {R"("Ping" x)", "trailing characters at line 1 column 8"},
      {R"("Exit" "Ping")", "trailing characters at line 1 column 8"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[1,2]", "expected value at line 1 column 1"},
      {"42", "expected value at line 1 column 1"},
      {activate_nested(128), "recursion limit exceeded at line 1 column 433"},
  };
  for (const auto& [line, expected] : cases) {
    auto message = parse_server_message(line);
    // Stops at the first line that is wrongly accepted, since the next step needs an error to
    // read.
    ASSERT_FALSE(message) << line;
    EXPECT_EQ(message.error().text(), expected) << "input: " << line;
  }
}

TEST(ParseServerMessage, RefusedLineLeavesNoTrace) {
  // The string is cut off in the middle, the point where a parser that kept state between calls
  // would carry leftovers into the next line.
  ASSERT_FALSE(parse_server_message(R"({"ShowPopup":"unterminated)"));
  EXPECT_EQ(parse_server_message(R"("Pong")"), ServerMessage{sm::Pong{}});
}

TEST(ServerMessageJson, EveryVariantRoundTrips) {
  // The seed is fixed, so a failing message comes back on the next run. 400 draws over 19 variants
  // give about 21 of each.
  record_generator::Generator gen(11);
  std::set<std::size_t> seen;
  for (int i = 0; i < 400; ++i) {
    const ServerMessage message = message_generator::server_message(gen);
    seen.insert(message.index());
    const std::string line = json::to_json(message);
    // Goes through parse_server_message and not json::from_json directly, so the public entry
    // point is what gets tested.
    auto back = parse_server_message(line);
    ASSERT_TRUE(back) << line << ": " << back.error().text();
    ASSERT_EQ(*back, message) << line;
  }
  // Fails if a variant was never drawn, which also catches one left out of the generator's list.
  EXPECT_EQ(seen.size(), std::variant_size_v<ServerMessage::variant>);
}

TEST(ServerMessageDebug, Forms) {
  // Debug text differs from JSON: members stand in parentheses, an optional is Some(40.0) or None,
  // and whole floats keep their .0. A float is shown in its short form, so 0.1f gives 0.1 and not
  // the longer digits it has as a double. Strings are quoted and escaped, which keeps a popup text
  // with a line feed on one line.
  const std::pair<ServerMessage, std::string> cases[] = {
      {sm::Ping{}, "Ping"},
      {sm::ResetGlassesSettings{}, "ResetGlassesSettings"},
      {sm::ShowPopup{"say \"hi\"\nbye"}, R"(ShowPopup("say \"hi\"\nbye"))"},
      {sm::CameraMoveInput{1, 0, -1}, "CameraMoveInput(1.0, 0.0, -1.0)"},
      {sm::KeyboardInput{"KeyW", true}, R"(KeyboardInput("KeyW", true))"},
      {sm::HotKeyAction{common_kvo::HotKeyAction::Recenter}, "HotKeyAction(Recenter)"},
      {sm::SetBasicModeCurvature{0.5f}, "SetBasicModeCurvature(0.5)"},
      {sm::SetBasicModeGap{0.1f}, "SetBasicModeGap(0.1)"},
      {sm::GlassesCommand{common_kvo::fusion_command::ResetPose{}},
       "GlassesCommand(ResetPose(None))"},
      {sm::UpdateGlassesSettings{{40.0f, std::nullopt}},
       "UpdateGlassesSettings(GlassesSettingsUpdate { camera_fov: Some(40.0), glass_state: None "
       "})"},
      {sm::Deactivate{example_monitor()},
       "Deactivate(" + json::debug_text(example_monitor()) + ")"},
  };
  for (const auto& [message, expected] : cases)
    EXPECT_EQ(json::debug_text(message), expected);
  EXPECT_EQ("Got message: " + json::debug_text(*parse_server_message(R"("Ping")")),
            "Got message: Ping");
}

}  // namespace

/*
 * Holds the play-mode key and mouse bindings in two JSON forms and turns Qt key events into the
 * key codes they use. Two tables pair each stored name with its member, and reading, writing and
 * lookup by name go through them. toJsonString and fromJsonString handle the flat stored form;
 * toBridgeJson writes the nested form for the page, grouped by action. WebxrDomKey yields codes
 * such as KeyW, which the key lists hold, and turns a code back into a label.
 */
#include "webxr_browser/play_mode_bindings.h"

#include <QKeyEvent>

#include <array>
#include <charconv>

#include "json/writer.h"
#include "models/json_members.h"
#include "tarnxr_locale/localisation.h"

namespace webxr {
namespace {

using B = WebxrPlayModeBindings;

// The names are the stored member names: renaming one makes the reader skip lists saved under the
// old name, and that binding falls back to its default. The array size has to grow with the table.
constexpr std::array<B::KeyField, 14> kKeyFields{{
    {"forwardKeys", &B::forwardKeys},
    {"backwardKeys", &B::backwardKeys},
    {"leftKeys", &B::leftKeys},
    {"rightKeys", &B::rightKeys},
    {"thumbstickModifierKeys", &B::thumbstickModifierKeys},
    {"cameraModifierKeys", &B::cameraModifierKeys},
    {"controllerRotationModifierKeys", &B::controllerRotationModifierKeys},
    {"controllerUpKeys", &B::controllerUpKeys},
    {"controllerDownKeys", &B::controllerDownKeys},
    {"triggerKeys", &B::triggerKeys},
    {"aButtonKeys", &B::aButtonKeys},
    {"bButtonKeys", &B::bButtonKeys},
    {"thumbstickPressKeys", &B::thumbstickPressKeys},
    {"thumbrestKeys", &B::thumbrestKeys},
}};

constexpr std::array<B::ButtonField, 6> kButtonFields{{
    {"triggerMouseButtons", &B::triggerMouseButtons},
    {"squeezeMouseButtons", &B::squeezeMouseButtons},
    {"aButtonMouseButtons", &B::aButtonMouseButtons},
    {"bButtonMouseButtons", &B::bButtonMouseButtons},
    {"thumbstickPressMouseButtons", &B::thumbstickPressMouseButtons},
    {"thumbrestMouseButtons", &B::thumbrestMouseButtons},
}};

// Elements that are not strings are skipped, so one odd element does not cost the rest of the
// list; malformed JSON still fails it.
json::Result<QStringList> read_text_list(json::Reader& reader) {
  QStringList texts;
  auto read = read_array(reader, [&](json::Reader& r) -> json::Result<void> {
    if (next_kind(r) != ValueKind::String) return r.skip_value();
    auto text = read_text(r);
    if (!text) return json::fail(text.error());
    texts.append(*text);
    return {};
  });
  if (!read) return json::fail(read.error());
  return texts;
}

// An integer written in full as decimal digits with an optional sign.
std::optional<int> parse_integer(const QString& text) {
  const std::string digits = text.toStdString();
  const char* begin = digits.data();
  const char* end = begin + digits.size();
  // from_chars accepts a minus sign but no plus, so the plus is stepped over here.
  if (begin != end && *begin == '+') ++begin;
  int value = 0;
  auto [stop, error] = std::from_chars(begin, end, value);
  // The whole text must be used up: 12 passes, while 1x stops early, 99999999999 overflows and an
  // empty text has no digits, and each of these gives nullopt.
  if (error != std::errc() || stop != end || begin == end) return std::nullopt;
  return value;
}

// Narrows a JSON number to int without wrapping: 2147483647 fits, 2147483648 gives nullopt, as
// does a number whose kind is neither Unsigned nor Signed.
std::optional<int> as_integer(const json::Number& number) {
  constexpr std::uint64_t kLargest = std::numeric_limits<int>::max();
  if (number.kind == json::Number::Kind::Unsigned && number.u <= kLargest)
    return static_cast<int>(number.u);
  if (number.kind == json::Number::Kind::Signed && number.i >= std::numeric_limits<int>::min())
    return static_cast<int>(number.i);
  return std::nullopt;
}

// A member that is not an array, or whose name is in neither table, is skipped and the record
// keeps its default. An array replaces the default list completely, so an empty one leaves the
// action unbound.
json::Result<void> read_member(json::Reader& reader, std::string_view key, B& bindings) {
  if (next_kind(reader) != ValueKind::Array) return reader.skip_value();
  if (auto field = B::keyField(key)) {
    auto list = read_text_list(reader);
    if (!list) return json::fail(list.error());
    bindings.*(*field) = std::move(*list);
    return {};
  }
  if (auto field = B::buttonField(key)) {
    auto list = B::readIntList(reader);
    if (!list) return json::fail(list.error());
    bindings.*(*field) = std::move(*list);
    return {};
  }
  return reader.skip_value();
}

void write_keys(json::Writer& writer, const QStringList& keys) {
  writer.begin_array();
  for (const QString& key : keys)
    writer.string(key.toStdString());
  writer.end_array();
}

void write_buttons(json::Writer& writer, const QList<int>& buttons) {
  writer.begin_array();
  for (int button : buttons)
    writer.integer(button);
  writer.end_array();
}

void write_key_member(json::Writer& writer, std::string_view name, const QStringList& keys) {
  writer.key(name);
  write_keys(writer, keys);
}

void write_mouse_axes(json::Writer& writer, bool with_z) {
  writer.begin_object();
  writer.key("x");
  writer.string("MouseMove");
  writer.key("y");
  writer.string("MouseMove");
  if (with_z) {
    writer.key("z");
    writer.string("MouseWheel");
  }
  writer.end_object();
}

void write_button(json::Writer& writer, std::string_view name, const QStringList& keys,
                  const QList<int>& buttons) {
  writer.key(name);
  writer.begin_object();
  writer.key("keyboard");
  write_keys(writer, keys);
  writer.key("mouse");
  write_buttons(writer, buttons);
  writer.end_object();
}

// X keysyms of the modifiers whose side the logical key leaves open (X11 protocol values).
constexpr quint32 kShiftRight = 0xffe2;
constexpr quint32 kControlRight = 0xffe4;
constexpr quint32 kAltRight = 0xffea;

// Anything but the right-hand keysym counts as left, including a keysym of 0 from an event that
// carries none.
QString sided(quint32 keysym, quint32 right, const char* left_code, const char* right_code) {
  return QString::fromLatin1(keysym == right ? right_code : left_code);
}

// Exactly one of text_id and text is set in each row; label tests text_id to choose between a
// translated and a fixed text.
struct KeyLabel {
  const char* code;
  const char* text_id;  // or null: the text itself
  const char* text;
};

// Left and right modifiers share a label, so the side is kept in the code but not shown to the
// user.
constexpr std::array<KeyLabel, 13> kKeyLabels{{
    {"ControlLeft", "webxrKeyCtrl", nullptr},
    {"ControlRight", "webxrKeyCtrl", nullptr},
    {"ShiftLeft", "webxrKeyShift", nullptr},
    {"ShiftRight", "webxrKeyShift", nullptr},
    {"AltLeft", "webxrKeyAlt", nullptr},
    {"AltRight", "webxrKeyAlt", nullptr},
    {"Space", "webxrKeySpace", nullptr},
    {"Tab", "webxrKeyTab", nullptr},
    {"Enter", "webxrKeyEnter", nullptr},
    {"ArrowUp", nullptr, "↑"},
    {"ArrowDown", nullptr, "↓"},
    {"ArrowLeft", nullptr, "←"},
    {"ArrowRight", nullptr, "→"},
}};

}  // namespace

std::span<const B::KeyField> B::keyFields() {
  return kKeyFields;
}

std::span<const B::ButtonField> B::buttonFields() {
  return kButtonFields;
}

// Gives a pointer to member, which is then applied to a particular bindings object; an unknown
// name gives nullopt.
std::optional<B::KeyList> B::keyField(std::string_view name) {
  for (const auto& field : kKeyFields)
    if (name == field.name) return field.list;
  return std::nullopt;
}

std::optional<B::ButtonList> B::buttonField(std::string_view name) {
  for (const auto& field : kButtonFields)
    if (name == field.name) return field.list;
  return std::nullopt;
}

std::string B::toJsonString() const {
  json::Writer writer;
  writer.begin_object();
  // Each list is written, even an empty one, so an action the user has unbound does not get its
  // default back on the next read.
  for (const auto& field : kKeyFields)
    write_key_member(writer, field.name, this->*field.list);
  for (const auto& field : kButtonFields) {
    writer.key(field.name);
    write_buttons(writer, this->*field.list);
  }
  writer.end_object();
  return writer.take();
}

json::Result<B> B::fromJson(json::Reader& reader) {
  // The record starts with its default bindings and read_member overwrites only the lists it
  // finds.
  return read_record<B>(reader, read_member);
}

std::expected<B, std::string> B::fromJsonString(std::string_view text) {
  return record_from_text<B>(text);
}

// Accepts buttons as numbers or as decimal text and drops what it cannot use: [0, "2", 7, null]
// gives 0 and 2, since 7 is not a supported button and null is skipped.
json::Result<QList<int>> B::readIntList(json::Reader& reader) {
  QList<int> buttons;
  auto read = read_array(reader, [&](json::Reader& r) -> json::Result<void> {
    // Stays empty for a skipped element or an unusable number, and the check at the end then
    // leaves it out.
    std::optional<int> button;
    if (const ValueKind kind = next_kind(r); kind == ValueKind::Number) {
      auto number = r.read_number();
      if (!number) return json::fail(number.error());
      button = as_integer(*number);
    } else if (kind == ValueKind::String) {
      auto text = read_text(r);
      if (!text) return json::fail(text.error());
      button = parse_integer(*text);
    } else if (auto skipped = r.skip_value(); !skipped) {
      return skipped;
    }
    if (button && WebxrMouseButton::isSupported(*button)) buttons.append(*button);
    return {};
  });
  if (!read) return json::fail(read.error());
  return buttons;
}

// This form goes one way: fromJson does not read it. Its member names and nesting are what the
// page receives, so they are independent of the names in the tables above.
std::string B::toBridgeJson() const {
  json::Writer writer;
  writer.begin_object();
  writer.key("playerRigMovement");
  writer.begin_object();
  write_key_member(writer, "forward", forwardKeys);
  write_key_member(writer, "backward", backwardKeys);
  write_key_member(writer, "left", leftKeys);
  write_key_member(writer, "right", rightKeys);
  writer.end_object();
  writer.key("thumbstickMovement");
  writer.begin_object();
  // The four direction lists serve both the player's movement and the thumbstick; only the
  // thumbstick group carries a modifier list beside them.
  write_key_member(writer, "up", forwardKeys);
  write_key_member(writer, "down", backwardKeys);
  write_key_member(writer, "left", leftKeys);
  write_key_member(writer, "right", rightKeys);
  write_key_member(writer, "modifier", thumbstickModifierKeys);
  writer.end_object();
  writer.key("controllerTransform");
  writer.begin_object();
  writer.key("position");
  // Position has a third axis, driven by the wheel; the two rotation groups use mouse movement for
  // x and y only.
  write_mouse_axes(writer, true);
  writer.end_object();
  writer.key("controllerRotation");
  writer.begin_object();
  writer.key("rotation");
  write_mouse_axes(writer, false);
  write_key_member(writer, "modifier", controllerRotationModifierKeys);
  writer.end_object();
  writer.key("controllerVerticalMovement");
  writer.begin_object();
  write_key_member(writer, "up", controllerUpKeys);
  write_key_member(writer, "down", controllerDownKeys);
  writer.end_object();
  writer.key("cameraMovement");
  writer.begin_object();
  writer.key("rotation");
  write_mouse_axes(writer, false);
  write_key_member(writer, "modifier", cameraModifierKeys);
  writer.end_object();
  writer.key("buttons");
  writer.begin_object();
  write_button(writer, "trigger", triggerKeys, triggerMouseButtons);
  // There is no key list for squeeze in the bindings, so its keyboard member is written as an
  // empty array and the button keeps the same shape as the others.
  write_button(writer, "squeeze", {}, squeezeMouseButtons);
  write_button(writer, "a-button", aButtonKeys, aButtonMouseButtons);
  write_button(writer, "b-button", bButtonKeys, bButtonMouseButtons);
  write_button(writer, "thumbstick", thumbstickPressKeys, thumbstickPressMouseButtons);
  write_button(writer, "thumbrest", thumbrestKeys, thumbrestMouseButtons);
  writer.end_object();
  writer.end_object();
  return writer.take();
}

QStringList B::mouseAxisInstructions() {
  QStringList texts;
  for (const char* id : {"webxrMouseAxisMove", "webxrMouseAxisMoveY", "webxrMouseAxisScroll",
                         "webxrMouseAxisAltMove", "webxrMouseAxisCtrlMove",
                         "webxrMouseAxisShiftMove", "webxrMouseAxisQC"})
    texts.append(tarn::locale::text(id));
  return texts;
}

bool WebxrMouseButton::isSupported(int button) {
  // Button numbers follow the DOM order: 0 left, 1 middle, 2 right. Others are dropped when a list
  // is read.
  return button >= 0 && button <= 2;
}

QString WebxrMouseButton::label(int button) {
  switch (button) {
    case 0:
      return tarn::locale::text("webxrMouseLeftClick");
    case 1:
      return tarn::locale::text("webxrMouseMiddleClick");
    case 2:
      return tarn::locale::text("webxrMouseRightClick");
    default:
      // Numbers outside 0 to 2 still get a label, with the number put into the text.
      return tarn::locale::text("webxrMouseButtonN", {QString::number(button)});
  }
}

// Returns the code for a key that can be bound, or nullopt for every other key, which the caller
// has to expect.
std::optional<QString> WebxrDomKey::fromLogicalKey(const QKeyEvent& event) {
  // On X11 this is the keysym. Qt reports the same logical key for both sides of a modifier, so
  // only this value tells them apart: Key_Control with 0xffe4 gives ControlRight, with any other
  // value ControlLeft.
  const quint32 keysym = event.nativeVirtualKey();
  switch (event.key()) {
    case Qt::Key_Control:
      return sided(keysym, kControlRight, "ControlLeft", "ControlRight");
    case Qt::Key_Shift:
      return sided(keysym, kShiftRight, "ShiftLeft", "ShiftRight");
    case Qt::Key_Alt:
      return sided(keysym, kAltRight, "AltLeft", "AltRight");
    // Qt reports this as a key of its own, so the side is known without looking at the keysym.
    case Qt::Key_AltGr:
      return QStringLiteral("AltRight");
    case Qt::Key_Space:
      return QStringLiteral("Space");
    case Qt::Key_Tab:
      return QStringLiteral("Tab");
    // Only the main key matches; the keypad's is Key_Enter in Qt and ends as nullopt.
    case Qt::Key_Return:
      return QStringLiteral("Enter");
    case Qt::Key_Up:
      return QStringLiteral("ArrowUp");
    case Qt::Key_Down:
      return QStringLiteral("ArrowDown");
    case Qt::Key_Left:
      return QStringLiteral("ArrowLeft");
    case Qt::Key_Right:
      return QStringLiteral("ArrowRight");
    default:
      break;
  }
  static constexpr std::string_view kLetters = "WASDERXZFVTGQC";
  const int key = event.key();
  // Qt's codes for A to Z equal the ASCII capitals, so within this range the cast to char loses
  // nothing. Key_W is in the list and gives KeyW; Key_B is not and gives nullopt.
  if (key >= Qt::Key_A && key <= Qt::Key_Z &&
      kLetters.find(static_cast<char>(key)) != std::string_view::npos)
    return QStringLiteral("Key") + QChar(key);
  return std::nullopt;
}

QString WebxrDomKey::label(const QString& code) {
  for (const KeyLabel& label : kKeyLabels) {
    if (code != QLatin1String(label.code)) continue;
    return label.text_id ? tarn::locale::text(label.text_id) : QString::fromUtf8(label.text);
  }
  // A code of exactly four characters is Key and one letter, so KeyW is shown as W. A code that
  // matches nothing is shown as it stands, so a binding never appears blank unless its code is
  // empty.
  if (code.startsWith(QLatin1String("Key")) && code.size() == 4) return code.mid(3);
  return code;
}

}  // namespace webxr

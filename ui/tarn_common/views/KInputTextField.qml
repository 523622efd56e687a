import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// A label over a single-line text field. keyboardType "number" lets only digits in.
ColumnLayout {
    id: field
    property string label
    property string hint
    property string keyboardType: "text"
    property alias text: input.text
    property alias controller: input

    spacing: 4

    Label {
        text: field.label
        color: AppColors.inkMuted
    }
    TextField {
        id: input
        Layout.fillWidth: true
        placeholderText: field.hint
        // The style's hint colour is under 3:1 on the dark surfaces.
        placeholderTextColor: AppColors.inkMuted
        validator: field.keyboardType === "number" ? digitsOnly : null
        inputMethodHints: field.keyboardType === "number" ? Qt.ImhDigitsOnly : Qt.ImhNone
    }
    RegularExpressionValidator {
        id: digitsOnly
        regularExpression: /[0-9]*/
    }
}

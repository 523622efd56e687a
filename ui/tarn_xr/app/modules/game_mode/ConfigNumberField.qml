import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// A label over a one-line field whose hint is the default; digits only, or with `isDouble` digits
// with at most one decimal point.
ColumnLayout {
    id: field
    property string label
    property string hint
    property bool isDouble: false
    property alias text: input.text
    signal edited(string text)

    spacing: 4
    Layout.fillWidth: true

    Label {
        text: field.label
        color: AppColors.inkMuted
    }
    TextField {
        id: input
        objectName: field.objectName + "Input"
        Layout.fillWidth: true
        placeholderText: field.hint
        placeholderTextColor: AppColors.inkMuted
        validator: field.isDouble ? realForm : integerForm
        inputMethodHints: field.isDouble ? Qt.ImhFormattedNumbersOnly : Qt.ImhDigitsOnly
        onTextEdited: field.edited(input.text)
    }
    RegularExpressionValidator {
        id: integerForm
        regularExpression: /\d*/
    }
    RegularExpressionValidator {
        id: realForm
        regularExpression: /\d*\.?\d*/
    }
}

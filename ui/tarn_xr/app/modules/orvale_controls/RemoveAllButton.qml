import QtQuick
import TarnXR
import TarnXR.Common

// Removes every virtual display without asking; the label counts them.
OrvaleButton {
    property int count: 0
    objectName: "removeAllButton"
    glyph: "\uD83D\uDDD1"
    text: count < 1 ? qsTrId("arRemoveAll") : S.fill(qsTrId("arRemoveAllCount"), [String(count)])
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// The message bars the UI functions ask for, stacked at the bottom of the window; each reports
// back when it has closed.
Item {
    id: bars
    anchors.fill: parent
    z: 1000

    ListModel { id: shown }

    Connections {
        target: UI
        function onBarRequested(id, look, text, durationMs) {
            shown.append({ barId: id, look: look, message: text, duration: durationMs })
        }
    }

    function finish(id) {
        for (let i = 0; i < shown.count; ++i) {
            if (shown.get(i).barId === id) {
                shown.remove(i)
                break
            }
        }
        UI.barClosed(id)
    }

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 6

        Repeater {
            model: shown
            delegate: Rectangle {
                id: bar
                objectName: "messageBar"
                required property int barId
                required property string look
                required property string message
                required property int duration
                readonly property bool sheet: look === "bottomSheet"
                readonly property color ink: look === "warning" ? "black" : "white"

                x: sheet ? 0 : 16
                width: sheet ? bars.width : bars.width - 32
                height: sheet ? bars.height / 9 : Math.max(48, row.implicitHeight + 24)
                radius: sheet ? 0 : 6
                color: look === "error" ? AppColors.error
                     : look === "warning" ? AppColors.warning
                     : look === "success" ? AppColors.success : AppColors.violet600

                RowLayout {
                    id: row
                    anchors.fill: parent
                    anchors.margins: bar.sheet ? 0 : 12
                    spacing: 10
                    Label {
                        visible: !bar.sheet
                        text: bar.look === "success" ? "\u2714" : "\u26A0"
                        color: bar.ink
                        font.pixelSize: 18
                    }
                    Label {
                        objectName: "messageText"
                        Layout.fillWidth: true
                        text: bar.message
                        color: bar.ink
                        wrapMode: Text.Wrap
                        horizontalAlignment: bar.sheet ? Text.AlignHCenter : Text.AlignLeft
                    }
                }

                Timer {
                    running: true
                    interval: bar.duration
                    onTriggered: bars.finish(bar.barId)
                }
            }
        }
    }
}

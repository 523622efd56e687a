pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import TarnXR.Common

// The dialogs and the progress indicator the UI functions open. Buttons report their index;
// a dialog that goes (by a button's action, a tap beside it or a close request) reports that.
Item {
    id: host
    anchors.fill: parent

    Component {
        id: dialogComponent
        Dialog {
            id: dialog
            objectName: progress ? "progressIndicator" : "dialog"
            property int dialogId
            property var buttons: []
            property string content
            property bool progress: false
            property bool dismissible: true

            parent: Overlay.overlay
            anchors.centerIn: parent
            // A dialog a tap beside closes lets that tap through to what it lands on.
            modal: !dismissible
            dim: true
            Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
            Overlay.modeless: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
            // The header and footer on the body's colour.
            Material.background: dialog.progress ? "transparent" : AppColors.surface
            width: progress ? implicitWidth : Math.min(520, host.width - 64)
            closePolicy: dismissible ? Popup.CloseOnPressOutside | Popup.CloseOnEscape : Popup.NoAutoClose
            background: Rectangle {
                color: dialog.progress ? "transparent" : AppColors.surface
                radius: 12
            }

            contentItem: ColumnLayout {
                spacing: 16
                BusyIndicator {
                    visible: dialog.progress
                    running: dialog.progress
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    visible: dialog.content.length > 0
                    Layout.fillWidth: true
                    Layout.maximumWidth: 480
                    text: dialog.content
                    wrapMode: Text.Wrap
                    color: AppColors.ink
                }
            }

            footer: DialogButtonBox {
                visible: dialog.buttons.length > 0
                alignment: Qt.AlignRight
                Repeater {
                    model: dialog.buttons
                    delegate: Button {
                        required property int index
                        required property string modelData
                        objectName: "dialogButton" + index
                        text: modelData
                        flat: true
                        DialogButtonBox.buttonRole: Dialog.ActionRole
                        onClicked: UI.dialogAction(dialog.dialogId, index)
                    }
                }
            }

            onClosed: {
                UI.dialogClosed(dialogId)
                destroy()
            }
        }
    }

    property var open: ({})

    Connections {
        target: UI
        function onDialogRequested(id, request) {
            const dialog = dialogComponent.createObject(host, {
                dialogId: id,
                title: request.title,
                content: request.content,
                buttons: request.buttons,
                dismissible: request.dismissible,
                progress: request.progress
            })
            host.open[id] = dialog
            dialog.open()
        }
        function onDialogCloseRequested(id) {
            const dialog = host.open[id]
            delete host.open[id]
            if (dialog) dialog.close()
        }
    }
}

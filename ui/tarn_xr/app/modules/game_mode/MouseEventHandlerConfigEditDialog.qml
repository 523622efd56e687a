import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The mouse mode's direction and sensitivity, checked on Save only; closes itself after a Save.
Dialog {
    id: dialog
    objectName: "mouseConfigDialog"
    property string sensitivity
    property bool invert
    // Its checkSensitivity gives the message key ("" when valid).
    property GamingModeState rules
    property string sensitivityError
    signal saved(string sensitivity, bool invert)

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(560, parent ? parent.width - 48 : 560)
    background: Rectangle {
        objectName: "mouseConfigDialogFrame"
        color: AppColors.surface
        radius: 12
    }
    palette.text: AppColors.ink
    palette.buttonText: AppColors.ink
    palette.windowText: AppColors.ink
    onAboutToShow: {
        sensitivityField.text = dialog.sensitivity
        invertSwitch.checked = dialog.invert
        dialog.sensitivityError = ""
    }

    header: RowLayout {
        spacing: 8
        Label { objectName: "mouseDialogIcon"; Layout.leftMargin: 16; Layout.topMargin: 16; text: "\uD83D\uDDB1"; font.pixelSize: 20 }
        Label {
            Layout.topMargin: 16
            text: qsTrId("gameModeMouseHandlerConfigTitle")
            font.bold: true
            font.pixelSize: 18
            color: AppColors.ink
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 8
        Label {
            text: qsTrId("gameModeInversionSettings")
            font.bold: true
            color: AppColors.inkMuted
        }
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.fillWidth: true
                Label { text: qsTrId("gameModeInvertMouse"); color: AppColors.ink }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    text: qsTrId("gameModeInvertMouseDesc")
                    color: AppColors.inkMuted
                }
            }
            Switch { id: invertSwitch; objectName: "invertSwitch" }
        }
        Label {
            text: qsTrId("gameModeSensitivitySettings")
            font.bold: true
            color: AppColors.inkMuted
        }
        RowLayout {
            Layout.fillWidth: true
            KInputTextField {
                id: sensitivityField
                objectName: "sensitivityField"
                Layout.fillWidth: true
                label: "\u23F2 " + qsTrId("gameModeMouseSensitivity")
                hint: "2000.0"
            }
            Label { text: qsTrId("commonUnits"); color: AppColors.inkMuted }
        }
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: qsTrId("gameModeSensitivityHelper")
            color: AppColors.inkMuted
        }
        Label {
            objectName: "sensitivityError"
            visible: dialog.sensitivityError !== ""
            text: dialog.sensitivityError === "" ? "" : qsTrId(dialog.sensitivityError)
            color: AppColors.errorInk
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: recommended.implicitHeight + 16
            radius: 8
            color: AppColors.violet70050
            Label {
                id: recommended
                x: 8
                y: 8
                width: parent.width - 16
                wrapMode: Text.Wrap
                text: "\u24D8 " + qsTrId("gameModeSensitivityRecommended")
                color: AppColors.ink
            }
        }
    }

    footer: DialogButtonBox {
        alignment: Qt.AlignRight
        background: null
        Button {
            objectName: "mouseCancelButton"
            flat: true
            text: qsTrId("actionCancel")
            onClicked: dialog.close()
        }
        Button {
            objectName: "mouseSaveButton"
            text: qsTrId("actionSave")
            onClicked: {
                const problem = dialog.rules.checkSensitivity(sensitivityField.text)
                dialog.sensitivityError = problem
                if (problem !== "") return
                dialog.saved(sensitivityField.text, invertSwitch.checked)
                dialog.close()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR.Common

// The saved set-up for the next launch. None: a grey card that opens the saved set-ups. Chosen: a
// violet card with its name and display count, cleared by its close icon.
Rectangle {
    id: selector
    objectName: "displaySetupSelector"
    // {name, count, setup} as the saved set-ups page picks it, or null.
    property var setup: null
    readonly property bool chosen: selector.setup !== null && selector.setup !== undefined
    signal setupChosen(var setup)

    function selectSetup(value) {
        selector.setup = value === undefined ? null : value
        selector.setupChosen(selector.setup)
    }

    implicitHeight: row.implicitHeight + 24
    radius: 12
    color: selector.chosen ? Qt.rgba(0.82, 0.74, 1, 0.18) : Qt.rgba(1, 1, 1, 0.06)
    border.color: selector.chosen ? AppColors.primary : AppColors.outline
    border.width: 1

    MouseArea {
        objectName: "setupSelectorArea"
        anchors.fill: parent
        enabled: !selector.chosen
        // The page closes itself with the pick; its back arrow closes it with nothing.
        onClicked: Router.push("SavedSetups", {}, picked => {
            if (picked) selector.selectSetup(picked)
        })
    }

    RowLayout {
        id: row
        x: 12
        y: 12
        width: selector.width - 24
        spacing: 12
        Label {
            text: "\u25A6"
            font.pixelSize: 22
            color: AppColors.ink
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                objectName: "setupTitle"
                Layout.fillWidth: true
                text: selector.chosen ? S.fill(qsTrId("arDisplaySetupNamed"), [selector.setup.name || ""])
                                      : qsTrId("arNoDisplaySetup")
                font.bold: true
                elide: Text.ElideRight
                color: AppColors.ink
            }
            Label {
                objectName: "setupSubtitle"
                Layout.fillWidth: true
                text: selector.chosen ? S.fill(qsTrId("arDesktopsCount"), [String(selector.setup.count)])
                                      : qsTrId("arSelectSavedSetup")
                elide: Text.ElideRight
                color: AppColors.inkMuted
            }
        }
        Label {
            visible: !selector.chosen
            text: "\u203A"
            font.pixelSize: 22
            color: AppColors.inkMuted
        }
        ToolButton {
            objectName: "clearSetupButton"
            visible: selector.chosen
            text: "\u2715"
            font.pixelSize: 18
            palette.buttonText: AppColors.error
            onClicked: selector.selectSetup(null)
        }
    }
}

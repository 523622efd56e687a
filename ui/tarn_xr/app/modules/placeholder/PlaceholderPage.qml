import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR

// The page of a screen that is not built yet: its name, a note saying so, and the ways on that
// the screen will offer.
AppContainer {
    id: page
    objectName: screenName
    property string screenName
    property var device
    property var parameters: ({})

    ColumnLayout {
        width: parent.width
        spacing: 12

        Label {
            text: page.screenName
            font.pixelSize: 20
            font.bold: true
            color: AppColors.ink
        }
        Label {
            Layout.fillWidth: true
            text: page.screenName + " is not there yet."
            wrapMode: Text.Wrap
            color: AppColors.inkMuted
        }
        Repeater {
            model: Screens.waysOn(page.screenName)
            delegate: Button {
                required property var modelData
                objectName: "to" + modelData.screen
                text: modelData.screen
                onClicked: {
                    const properties = modelData.passesDevice ? { device: page.device } : {}
                    if (modelData.operation === "go") {
                        Router.go(modelData.screen, properties)
                    } else {
                        Router.push(modelData.screen, properties)
                    }
                }
            }
        }
    }
}

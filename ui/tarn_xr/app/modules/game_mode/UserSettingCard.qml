pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// One `user_settings` entry: its keys, type, depth and convergence; folded at first.
RectangleCard {
    id: card
    required property int index
    property var entry: ({})
    property VrTo3dConfigState config
    property bool expanded: false

    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                text: S.fill(qsTrId("gameModeUserSettingN"), [String(card.index + 1)])
                font.bold: true
                color: AppColors.ink
            }
            Label {
                objectName: "userSetting" + card.index + "Subtitle"
                Layout.fillWidth: true
                text: card.entry.subtitle
                elide: Text.ElideRight
                color: AppColors.inkMuted
            }
        }
        ToolButton {
            objectName: "userSetting" + card.index + "Remove"
            text: "\u2716"
            ToolTip.text: qsTrId("actionRemove")
            ToolTip.visible: hovered
            onClicked: card.config.removeUserSetting(card.index)
        }
        ToolButton {
            objectName: "userSetting" + card.index + "Fold"
            text: card.expanded ? "\u25B4" : "\u25BE"
            onClicked: card.expanded = !card.expanded
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        visible: card.expanded
        spacing: 8
        ConfigKeyDropdown {
            objectName: "userSetting" + card.index + "LoadKey"
            label: qsTrId("gameModeUserLoadKey")
            options: card.config.keyOptions(card.entry.loadKey)
            value: card.entry.loadKey
            onChosen: value => card.config.setUserChoice(card.index, "user_load_key", value)
        }
        ConfigKeyDropdown {
            objectName: "userSetting" + card.index + "StoreKey"
            label: qsTrId("gameModeUserStoreKey")
            options: card.config.keyOptions(card.entry.storeKey)
            value: card.entry.storeKey
            onChosen: value => card.config.setUserChoice(card.index, "user_store_key", value)
        }
        ConfigKeyDropdown {
            objectName: "userSetting" + card.index + "KeyType"
            label: qsTrId("gameModeUserKeyType")
            options: card.config.typeOptions(card.entry.keyType)
            value: card.entry.keyType
            onChosen: value => card.config.setUserChoice(card.index, "user_key_type", value)
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ConfigNumberField {
                objectName: "userSetting" + card.index + "Depth"
                label: qsTrId("gameModeUserDepth")
                hint: "0.4"
                isDouble: true
                text: card.entry.depthText
                onEdited: text => card.config.setUserText(card.index, "user_depth", text)
            }
            ConfigNumberField {
                objectName: "userSetting" + card.index + "Convergence"
                label: qsTrId("gameModeUserConvergence")
                hint: "4.0"
                isDouble: true
                text: card.entry.convergenceText
                onEdited: text => card.config.setUserText(card.index, "user_convergence", text)
            }
        }
    }
}

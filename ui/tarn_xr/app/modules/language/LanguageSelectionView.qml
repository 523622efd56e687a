pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The language page: follow the system, or one of the seven languages in menu order. A choice
// is stored and shown at once; then the page closes.
Page {
    id: page
    objectName: "LanguageSelectionView"
    property string screenName
    readonly property string stored: StorageService.appLocale

    background: Rectangle { color: AppColors.background }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                text: "\u2190"
                font.pixelSize: 20
                onClicked: Router.pop()
            }
            Label {
                Layout.fillWidth: true
                text: qsTrId("i18nChooseLanguage")
                font.pixelSize: 18
                color: AppColors.ink
            }
        }
    }

    function choose(code) {
        LanguageSwitch.select(code)
        if (Router.currentScreen === "LanguageSelectionView") Router.pop()
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: entries.implicitHeight

        ColumnLayout {
            id: entries
            width: parent.width
            spacing: 0

            ColumnLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    text: qsTrId("i18nAiGeneratedNote")
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                    color: AppColors.inkMuted
                }
                ItemDelegate {
                    objectName: "systemLanguage"
                    Layout.fillWidth: true
                    text: qsTrId("settingsSystemLanguage")
                    icon.source: ""
                    checkable: false
                    highlighted: page.stored === ""
                    onClicked: page.choose("")
                    Label {
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        visible: page.stored === ""
                        text: "\u2713"
                        color: AppColors.primary
                    }
                }
                MenuSeparator { Layout.fillWidth: true }
            }

            Repeater {
                model: AppLocales.languages
                delegate: ItemDelegate {
                    id: entry
                    required property var modelData
                    objectName: "language_" + modelData.code
                    Layout.fillWidth: true
                    highlighted: AppLocales.normalisedCode(page.stored) === modelData.code
                    onClicked: page.choose(modelData.code)
                    contentItem: ColumnLayout {
                        Label {
                            text: entry.modelData.flag + "  " + entry.modelData.nativeName
                            color: AppColors.ink
                        }
                        Label {
                            text: entry.modelData.englishName
                            font.pixelSize: 12
                            color: AppColors.inkMuted
                        }
                    }
                    Label {
                        anchors.right: parent.right
                        anchors.rightMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        visible: entry.highlighted
                        text: "\u2713"
                        color: AppColors.primary
                    }
                }
            }
        }
    }
}

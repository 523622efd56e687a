import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The first screen: a spinner while the checks run, then either the way out or what is
// missing, each with its action.
AppContainer {
    id: page
    objectName: "SplashView"
    property string screenName

    SplashState { id: splash }

    bottomAction: Component {
        RowLayout {
            Button {
                objectName: "refreshButton"
                text: qsTrId("actionRefresh")
                // The frame's loader builds the bar inside this page's context.
                onClicked: splash.refresh() // qmllint disable unqualified
            }
            CheckUpdateButton {}
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 12

        BusyIndicator {
            objectName: "splashSpinner"
            Layout.alignment: Qt.AlignHCenter
            visible: !splash.checked
            running: visible
        }

        ColumnLayout {
            objectName: "allGranted"
            Layout.fillWidth: true
            visible: splash.checked && splash.allGranted
            spacing: 12
            Label {
                objectName: "allGrantedText"
                Layout.fillWidth: true
                text: qsTrId("splashAllPermissionsGranted")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: AppColors.ink
            }
            Button {
                objectName: "continueButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("actionContinue")
                onClicked: splash.goToHome()
            }
        }

        ColumnLayout {
            objectName: "missingItems"
            Layout.fillWidth: true
            visible: splash.checked && !splash.allGranted
            spacing: 8

            Label {
                Layout.fillWidth: true
                text: qsTrId("splashGrantPermissionsPrompt")
                wrapMode: Text.Wrap
                font.pixelSize: 18
                font.bold: true
                color: AppColors.ink
            }

            ColumnLayout {
                objectName: "driverSection"
                Layout.fillWidth: true
                visible: !splash.driverInstalled
                Button {
                    objectName: "installDriverButton"
                    text: qsTrId("splashInstallDriverButton")
                    onClicked: splash.installDisplayDriver()
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTrId("splashInstallDriverDesc")
                    wrapMode: Text.Wrap
                    color: AppColors.inkMuted
                }
                Flow {
                    id: driverSource
                    Layout.fillWidth: true
                    Label {
                        width: Math.min(implicitWidth, driverSource.width)
                        text: qsTrId("splashDriverSourcePrefix")
                        wrapMode: Text.Wrap
                        color: AppColors.inkMuted
                    }
                    Label {
                        objectName: "driverSourceLink"
                        text: qsTrId("splashDriverSourceLink")
                        font.underline: true
                        color: AppColors.primary
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: SupportLinks.openDriverSource()
                        }
                    }
                    Label {
                        text: "."
                        color: AppColors.inkMuted
                    }
                }
            }

            ColumnLayout {
                objectName: "accessibilitySection"
                Layout.fillWidth: true
                visible: !splash.accessibilityGranted
                Button {
                    objectName: "accessibilityButton"
                    text: qsTrId("splashAccessibilityButton")
                    onClicked: splash.requestAccessibilityPermission()
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTrId("splashAccessibilityDesc")
                    wrapMode: Text.Wrap
                    color: AppColors.inkMuted
                }
            }

            ColumnLayout {
                objectName: "udevSection"
                Layout.fillWidth: true
                visible: !splash.udevInstalled
                Button {
                    objectName: "udevButton"
                    text: qsTrId("splashUdevButton")
                    onClicked: splash.installUsbRules()
                }
                Label {
                    Layout.fillWidth: true
                    text: qsTrId("splashUdevDesc")
                    wrapMode: Text.Wrap
                    color: AppColors.inkMuted
                }
            }

            MenuSeparator { Layout.fillWidth: true }
        }
    }
}

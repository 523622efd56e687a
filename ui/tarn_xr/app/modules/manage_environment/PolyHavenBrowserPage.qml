pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TarnXR
import TarnXR.Common

// The Poly Haven browser: HDRIs listed or searched, a page of cards at a time with the pages'
// bar, and the download dialog of one asset.
Page {
    id: page
    objectName: "PolyHavenBrowserPage"
    property string screenName
    readonly property bool listed: !browser.loading && browser.error === ""

    background: Rectangle { color: AppColors.background }

    PolyHavenBrowserState { id: browser }
    Component.onDestruction: browser.close()

    function openDownload(index: int) {
        downloadDialog.download = browser.openDownload(index)
        if (downloadDialog.download)
            downloadDialog.open()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: "\u2190"
                font.pixelSize: 20
                onClicked: Router.pop()
            }
            Label {
                objectName: "pageTitle"
                Layout.fillWidth: true
                text: qsTrId("polyHavenTitle")
                elide: Text.ElideRight
                font.pixelSize: 18
                color: AppColors.ink
            }
            ToolButton {
                objectName: "polyHavenWebsiteButton"
                text: "\u2197"
                font.pixelSize: 18
                onClicked: Qt.openUrlExternally(browser.websitePage)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Button {
                objectName: "polyHavenHdrisChip"
                text: qsTrId("polyHavenFilterHdris")
                checkable: true
                checked: true
                onClicked: checked = true
            }
            Item { Layout.fillWidth: true }
            TextField {
                id: searchField
                objectName: "polyHavenSearchField"
                Layout.preferredWidth: page.width * 0.3
                placeholderText: qsTrId("polyHavenSearchHint")
                placeholderTextColor: AppColors.inkMuted
                text: browser.searchText
                rightPadding: searchButton.visible ? searchButton.width + 4 : 8
                onTextEdited: browser.searchText = text
                onAccepted: browser.performSearch()
                ToolButton {
                    id: searchButton
                    objectName: "polyHavenSearchButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    visible: browser.searchText.length > 0
                    text: "\u2315"
                    onClicked: browser.performSearch()
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppColors.inkMuted
            opacity: 0.3
        }
        BusyIndicator {
            objectName: "polyHavenLoading"
            Layout.alignment: Qt.AlignHCenter
            visible: browser.loading
            running: visible
        }
        ColumnLayout {
            objectName: "polyHavenErrorView"
            Layout.alignment: Qt.AlignHCenter
            visible: !browser.loading && browser.error !== ""
            spacing: 8
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "\u26A0"
                font.pixelSize: 32
                color: AppColors.inkMuted
            }
            Label {
                objectName: "polyHavenErrorText"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: page.width - 64
                text: S.fill(qsTrId("polyHavenDownloadError"), [browser.error])
                wrapMode: Text.Wrap
                color: AppColors.ink
            }
            Button {
                objectName: "polyHavenRetryButton"
                Layout.alignment: Qt.AlignHCenter
                text: qsTrId("actionCheckAgain")
                onClicked: browser.performSearch()
            }
        }
        Label {
            objectName: "polyHavenNoAssets"
            Layout.alignment: Qt.AlignHCenter
            visible: page.listed && browser.assetCount === 0
            text: qsTrId("environmentNoAssets")
            color: AppColors.inkMuted
        }
        GridView {
            id: grid
            objectName: "polyHavenGrid"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.listed && browser.assetCount > 0
            clip: true
            // Cards at most 260 wide, 12 apart, width to height 0.8.
            readonly property int columns: Math.max(1, Math.ceil((width + 12) / (260 + 12)))
            cellWidth: width / columns
            cellHeight: (cellWidth - 12) / 0.8 + 12
            model: browser.pageAssets
            delegate: PolyHavenAssetCard {
                required property var modelData
                objectName: "polyHavenCard" + modelData.index
                width: grid.cellWidth - 12
                height: grid.cellHeight - 12
                name: modelData.name
                badge: modelData.badge
                thumbnail: modelData.thumbnail
                onDownloadRequested: page.openDownload(modelData.index)
            }
        }
        Item {
            Layout.fillHeight: true
            visible: !grid.visible
        }
        RowLayout {
            objectName: "polyHavenPagination"
            Layout.fillWidth: true
            visible: grid.visible
            spacing: 8
            Label {
                objectName: "polyHavenShowing"
                text: S.fill(qsTrId("polyHavenShowingAssetsCount"),
                             [String(browser.firstShown), String(browser.lastShown),
                              String(browser.assetCount)])
                color: AppColors.ink
            }
            Item { Layout.fillWidth: true }
            Label {
                text: qsTrId("polyHavenPerPage")
                color: AppColors.ink
            }
            ComboBox {
                objectName: "polyHavenPageSize"
                model: browser.pageSizes
                currentIndex: browser.pageSizeIndex
                onActivated: index => browser.setPageSize(browser.pageSizes[index])
            }
            ToolButton {
                objectName: "polyHavenPreviousPage"
                text: "\u2039"
                font.pixelSize: 20
                enabled: browser.currentPage >= 2
                onClicked: browser.previousPage()
            }
            Label {
                objectName: "polyHavenPageText"
                text: browser.currentPage + " / " + browser.totalPages
                color: AppColors.ink
            }
            ToolButton {
                objectName: "polyHavenNextPage"
                text: "\u203A"
                font.pixelSize: 20
                enabled: browser.currentPage < browser.totalPages
                onClicked: browser.nextPage()
            }
        }
    }

    DownloadAssetDialog {
        id: downloadDialog
        onClosed: {
            browser.closeDownload(downloadDialog.download)
            downloadDialog.download = null
        }
    }
}

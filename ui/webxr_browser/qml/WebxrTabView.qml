import QtQuick
import QtWebEngine
import TarnXR.WebXR

// One tab's page: the browser's user scripts and channel, its address, title and progress
// reported to the browser state, and the page's permission requests answered by it.
WebEngineView {
    id: view
    property var browser: null
    required property string tabId

    webChannel: browser.channelFor(tabId)
    settings.playbackRequiresUserGesture: false
    settings.fullScreenSupportEnabled: true

    Component.onCompleted: {
        browser.installUserScripts(view)
        browser.viewCreated(tabId)
        browser.registerView(tabId, view)
        url = browser.tabUrl(tabId)
    }
    Component.onDestruction: browser.viewDestroyed(tabId)

    onUrlChanged: browser.pageUrlChanged(tabId, url)
    onTitleChanged: browser.pageTitleChanged(tabId, title)
    onLoadProgressChanged: browser.pageProgressChanged(tabId, loadProgress)
    onLoadingChanged: function(request) {
        if (request.status === WebEngineView.LoadSucceededStatus)
            browser.pageLoaded(tabId, request.url, view.title)
    }
    // Accepted: no menu (play mode); otherwise the web engine's own.
    onContextMenuRequested: function(request) {
        request.accepted = browser.contextMenuDisabled(tabId)
    }
    onFullScreenRequested: function(request) { request.accept() }
    onFeaturePermissionRequested: function(origin, feature) {
        const kind = feature === WebEngineView.MediaVideoCapture ? "camera"
                   : feature === WebEngineView.MediaAudioCapture ? "microphone"
                   : feature === WebEngineView.MediaAudioVideoCapture ? "cameraAndMicrophone"
                   : "other"
        browser.decidePermission(kind, function(granted) {
            view.grantFeaturePermission(origin, feature, granted)
        })
    }

    Connections {
        target: view.browser
        function onLoadRequested(id, address) { if (id === view.tabId) view.url = address }
        function onPageActionRequested(id, action) {
            if (id !== view.tabId) return
            if (action === WebxrBrowserState.Back) view.goBack()
            else if (action === WebxrBrowserState.Forward) view.goForward()
            else view.reload()
        }
        function onDeliveryRequested(id, script, ticket) {
            if (id !== view.tabId) return
            // Without a world the script runs in the page's own (main) world.
            view.runJavaScript(script, function() { view.browser.delivered(ticket) })
        }
    }
}

import QtQuick
import QtQuick.Controls
import TarnXR.Common

// The one navigator: shows the router's stack of pages.
StackView {
    id: stack
    objectName: "navigator"

    function pageArguments(items) {
        let list = []
        for (const item of items) {
            list.push(item.page)
            list.push(item.properties)
        }
        return list
    }

    Connections {
        target: Router
        function onStackReset(pages, animated) {
            const transition = animated ? StackView.Transition : StackView.Immediate
            if (stack.depth > 0) {
                stack.replace(null, stack.pageArguments(pages), transition)
            } else {
                stack.push(stack.pageArguments(pages), StackView.Immediate)
            }
        }
        function onPagePushed(page, properties) {
            stack.push(page, properties)
        }
        function onPagePopped() {
            stack.pop()
        }
    }

    Component.onCompleted: Router.mount()
    Component.onDestruction: Router.unmount()
}

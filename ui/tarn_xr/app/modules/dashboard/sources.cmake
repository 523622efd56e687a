# The dashboard and its further options.
app_sources(SOURCES dashboard_state.cpp dashboard_state.h
            QML_FILES Dashboard.qml MoreDashboard.qml DashboardOption.qml)

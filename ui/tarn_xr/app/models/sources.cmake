# The records the services keep: server configurations, stored records and display set-ups.
app_sources(SOURCES server_configs.cpp stored_records.cpp display_fixed_setup.h
                    virtual_display_resolution.cpp virtual_display_resolution.h)

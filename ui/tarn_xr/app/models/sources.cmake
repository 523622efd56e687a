# The records the services keep: display set-ups and resolutions (the stored records and server
# configurations are among the readers, in services/sources.cmake).
app_sources(SOURCES display_fixed_setup.h virtual_display_resolution.cpp
                    virtual_display_resolution.h)

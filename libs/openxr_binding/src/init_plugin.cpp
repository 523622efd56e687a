/*
 * Starts OpenXR when the app is built and creates and hands over sessions while it runs.
 * OxrInitPlugin::build runs init_openxr and puts the instance, system id and state into both the
 * main and the render world. On a create message create_xr_session builds the session objects and
 * packs the render world's share into OxrRenderResources, which transfer_xr_resources unpacks at
 * extraction. The way back is a shared flag: once it is raised, the render world destroys its
 * session and then lowers the flag.
 */
#include "openxr_binding/init_plugin.h"

#include "engine/condition.h"
#include "engine/sub_app.h"
#include "engine_window/render_frame.h"
#include "log_target.h"
#include "openxr_binding/events_plugin.h"

namespace openxr_binding {

// Takes the whole World because it moves resources out, runs a schedule and writes a message in
// one go. It needs the next chain, the graphics create info and the destroy flag in place, and
// treats the absence of any of them as fatal.
void create_xr_session(engine::World& world) {
  auto* held_chain = world.get_main_thread_resource_mut<OxrSessionCreateNextChain>();
  if (held_chain == nullptr) engine::fatal("OxrSessionCreateNextChain does not exist");
  // The chain is moved out so that it can be passed on while the world is being read and changed.
  // It goes back below whether or not creation worked, so a later session can use it again.
  OxrSessionCreateNextChain chain = std::move(*held_chain);
  world.remove_main_thread_resource<OxrSessionCreateNextChain>();
  auto* graphics = world.get_main_thread_resource_mut<SessionGraphicsCreateInfo>();
  if (graphics == nullptr) engine::fatal("SessionGraphicsCreateInfo does not exist");
  const auto* destroy = world.get_resource<xr_core::XrDestroySessionRender>();
  if (destroy == nullptr) engine::fatal("added by xr session plugin");

  auto objects =
      create_session_objects(world.resource<OxrInstance>(), world.resource<OxrSystemId>().id,
                             *graphics, chain, world.resource<OxrSessionConfig>());
  if (objects) {
    const OxrSession session{objects->session.session};
    world.insert_resource(session);
    world.insert_resource(OxrFrameWaiter{objects->session.frame_waiter});
    world.insert_resource(objects->images);
    world.insert_resource(objects->config);
    // The main world keeps the session, images and config as well, while the frame stream and
    // swapchain go only into this parcel and so end up with the render world.
    world.insert_resource(OxrRenderResources{session,
                                             {objects->session.frame_stream},
                                             {std::move(objects->swapchain)},
                                             objects->images,
                                             objects->config,
                                             *destroy});
    world.insert_resource(std::move(objects->blend_modes));
  } else {
    // A failure is logged and the function carries on: no session resource exists then, which is
    // why set_primary_ref_space takes its session as an optional.
    oxr_log().error("Failed to initialize XrSession: {}", error_text(objects.error()));
  }
  world.insert_main_thread_resource(std::move(chain));
  // Runs after the inserts above, so systems in this schedule can already read the new session,
  // images and config.
  world.run_schedule(xr_core::XrSessionCreated);
  world.write_message(xr_core::XrSessionCreatedMessage{});
}

// Runs at each extraction but acts only when create_xr_session has left a parcel since the last
// one.
void transfer_xr_resources(engine::MainWorld main, engine::Commands commands) {
  auto* parcel = main->get_resource_mut<OxrRenderResources>();
  if (parcel == nullptr) return;
  // Moved to a local first, because removing the resource ends the life of what parcel points to.
  OxrRenderResources resources = std::move(*parcel);
  main->remove_resource<OxrRenderResources>();
  commands.insert_resource(std::move(resources.session));
  commands.insert_resource(std::move(resources.frame_stream));
  commands.insert_resource(std::move(resources.swapchain));
  commands.insert_resource(std::move(resources.images));
  commands.insert_resource(std::move(resources.config));
  commands.insert_resource(std::move(resources.destroy));
}

// A missing resource counts as no request, so the condition is false before the first session has
// been transferred.
bool render_destroy_requested(std::optional<engine::Res<xr_core::XrDestroySessionRender>> destroy) {
  return destroy.has_value() && (*destroy)->flag->load(std::memory_order_relaxed);
}

// Chained after destroy_xr_session. Lowering the flag makes render_destroy_requested false again,
// so one request leads to one teardown, and the render world's state returns to Available.
void acknowledge_render_session_destroy(engine::Res<xr_core::XrDestroySessionRender> destroy,
                                        engine::Commands commands) {
  destroy->flag->store(false, std::memory_order_relaxed);
  commands.insert_resource(xr_core::XrState{xr_core::XrState::Available});
}

// Either everything is set up or, after a failed start, the state is Unavailable and none of the
// systems below are added.
void OxrInitPlugin::build(engine::App& app) const {
  app.init_resource<OxrSessionConfig>();
  std::optional<OxrManualGraphicsConfig> manual;
  if (auto* given = app.world().get_resource_mut<OxrManualGraphicsConfig>()) {
    // Moved into a local that lives until build returns, since the request holds a bare pointer to
    // it and the fallback path needs it again.
    manual = std::move(*given);
    app.world().remove_resource<OxrManualGraphicsConfig>();
  }
  OxrInitRequest request{app_info, exts, backends, manual ? &*manual : nullptr, graphics};
  auto initialised = init_openxr(request);
  if (!initialised) {
    oxr_log().error("Failed to initialize openxr: {}", error_text(initialised.error()));
    if (manual) {
      // The application's own device; without it the renderer makes its default one.
      auto fallback = init_fallback_vulkan_graphics(app_info, *manual, graphics);
      if (fallback) {
        app.insert_resource(engine_window::RenderGpuContext{std::move(fallback->context)});
      } else {
        oxr_log().error("Failed to initialize custom fallback graphics: {}",
                        error_text(fallback.error()));
      }
    }
    // Unavailable goes to the main world alone; the render world gets no XR resources on this
    // path.
    app.insert_resource(xr_core::XrState{xr_core::XrState::Unavailable});
    return;
  }
  engine::World& world = app.world();
  world.insert_resource(std::move(initialised->enabled));
  // The renderer draws on the device it shares with the runtime.
  world.insert_resource(engine_window::RenderGpuContext{initialised->graphics.renderer.context});
  engine::SubApp& render = app.sub_app(engine::RenderApp);
  engine::extract_resource<OxrSessionStarted>(render);
  engine::extract_resource<OxrEnvironmentBlendModes>(render);
  register_event_handler(app, engine::fn<handle_events>);
  add_session_requests(app);
  using xr_core::XrState;
  app.add_systems(xr_core::XrFirst,
                  engine::fn<create_xr_session>
                      .in_set(xr_core::system_set(xr_core::XrFirstSet::SessionStateUpdateEvents))
                      .run_if(xr_core::state_equals(XrState{XrState::Available}))
                      .run_if(engine::on_message<xr_core::XrCreateSessionMessage>()));
  const OxrSystemId system{initialised->system};
  // Copied here and moved into the render world at the end, so this insert has to come before that
  // move.
  world.insert_resource(initialised->instance);
  world.insert_resource(system);
  world.insert_resource(XrState{XrState::Available});
  world.insert_resource(OxrSessionStarted{});
  world.insert_main_thread_resource(std::move(initialised->graphics.session));
  // A chain the application inserted earlier is kept, with its entries; only a missing one is
  // replaced by an empty one.
  if (world.get_main_thread_resource_mut<OxrSessionCreateNextChain>() == nullptr) {
    world.insert_main_thread_resource(OxrSessionCreateNextChain{});
  }
  // A false result means that the message type is unknown to the world, so a wrong plugin order
  // shows at start-up rather than as a lost state change.
  if (!world.write_message(xr_core::XrStateChanged{XrState{XrState::Available}})) {
    engine::fatal("XrStateChanged is not registered: add XrSessionPlugin before OxrInitPlugin");
  }
  render.add_systems(engine::ExtractSchedule, engine::fn<transfer_xr_resources>);
  render.insert_resource(std::move(initialised->instance));
  render.insert_resource(system);
  render.insert_resource(XrState{XrState::Available});
  render.insert_resource(OxrSessionStarted{});
}

// The chain fixes the order: the session is destroyed first and the request acknowledged second.
// The other way round, the flag would read as done while the session still existed.
void OxrInitPlugin::finish(engine::App& app) const {
  app.sub_app(engine::RenderApp)
      .add_systems(engine::Render,
                   engine::chain(engine::fn<destroy_xr_session>,
                                 engine::fn<acknowledge_render_session_destroy>)
                       .in_set(xr_core::system_set(xr_core::XrRenderWorldSet::HandleEvents))
                       .run_if(engine::fn<render_destroy_requested>));
}

}  // namespace openxr_binding

#include "fake_kit_session.h"

#include <pthread.h>

#include <sstream>
#include <stdexcept>
#include <thread>

namespace ar_drivers::viture::testing {
namespace {

using namespace std::chrono_literals;

// Turns a failed lookup into an exception, so a missing control stops the test with the loader's
// message instead of a call through a null pointer.
template <class Function>
Function resolve(const platform::DynamicLibrary& library, const char* name) {
  auto function = library.function<Function>(name);
  if (!function) throw std::runtime_error(function.error());
  return *function;
}

// What the kit's callback thread writes through.
struct CallbackContext {
  // Empty when the script makes no deliveries. The opener then holds the last event sender, and
  // dropping that one closes the channel.
  std::optional<Sender<GlassesEvent>> events;
  Sender<CameraFrame> camera;
};

// Runs on the kit's callback thread. The send result is discarded, so an event that cannot be sent
// is lost without a trace.
void on_imu(void* user, const float* q) {
  auto& context = *static_cast<CallbackContext*>(user);
  if (context.events) {
    (void)context.events->try_send(
        glasses_event::Orientation{std::nullopt, Quat{q[0], q[1], q[2], q[3]}});
  }
}

void on_camera(void* user, const std::uint8_t* frame) {
  CameraFrame copy;
  // The kit's frame lives only for the duration of the callback, so its bytes are copied before
  // they are sent on.
  std::copy_n(frame, copy.size(), copy.begin());
  (void)static_cast<CallbackContext*>(user)->camera.try_send(copy);
}

constexpr FakeKitCallbacks kCallbacks{&on_imu, &on_camera};

}  // namespace

std::string fake_kit_folder() {
  return VITURE_FAKE_KIT_DIR;
}

std::string empty_kit_folder() {
  return VITURE_EMPTY_KIT_DIR;
}

// The library is declared first and so initialised first, which the lookups after it depend on.
FakeKit::FakeKit()
    : library_([] {
        auto library =
            platform::DynamicLibrary::open(fake_kit_folder() + "/" + VitureKit::kLibraryName);
        if (!library) throw std::runtime_error(library.error());
        return std::move(*library);
      }()),
      reset_(resolve<FakeKitReset>(library_, "fake_kit_reset")),
      set_result_(resolve<FakeKitSetResult>(library_, "fake_kit_set_result")),
      set_film_level_(resolve<FakeKitSetFilmLevel>(library_, "fake_kit_set_film_level")),
      set_pose_(resolve<FakeKitSetPose>(library_, "fake_kit_set_pose")),
      note_(resolve<FakeKitNote>(library_, "fake_kit_note")),
      calls_(resolve<FakeKitCalls>(library_, "fake_kit_calls")) {
  reset_();
}

FakeKit::~FakeKit() {
  // Runs before library_ is destroyed, so the callback thread ends while its code is still loaded.
  reset_();
}

std::vector<std::string> FakeKit::calls() const {
  std::vector<std::string> lines;
  std::istringstream text(calls_());
  // The log ends in a newline, and getline adds no empty last line for it; an empty log gives an
  // empty vector.
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

DeviceResult<KitSession> FakeKitOpener::open(const VitureKit& kit,
                                             const KitRequest& request) const {
  requested_product_ = request.product_id;
  const platform::DynamicLibrary& library = kit.library();
  auto [event_sender, event_receiver] = make_channel<GlassesEvent>(64);
  auto [camera_sender, camera_receiver] = make_channel<CameraFrame>(64);
  // The event sender is copied here and moved into events_ afterwards; the other order would copy
  // a moved-from sender.
  auto context = std::make_shared<CallbackContext>(
      CallbackContext{script_.deliveries > 0 ? std::optional(event_sender) : std::nullopt,
                      std::move(camera_sender)});
  events_.emplace(std::move(event_sender));

  void* provider = nullptr;
  if (!script_.without_provider) {
    provider = resolve<FakeKitCreateProvider>(library, "fake_kit_create_provider")();
    // The kit gets a bare pointer to the context; the shared pointer moved into the session below
    // is what keeps it alive.
    resolve<FakeKitStartCallbacks>(library, "fake_kit_start_callbacks")(
        provider, &kCallbacks, context.get(), script_.deliveries);
  }

  // Stays non-joinable when the script asks for no start-up thread.
  std::thread start_up;
  if (script_.start_up != StartUpThread::None) {
    const auto note = resolve<FakeKitNote>(library, "fake_kit_note");
    // The release flag is captured as a shared pointer, so a stuck thread can outlive the opener.
    // Its note function lies in the library, which must stay loaded until the thread has finished.
    start_up =
        std::thread([note, release = release_, stuck = script_.start_up == StartUpThread::Stuck] {
          pthread_setname_np(pthread_self(), "kit-start-up");
          while (stuck && !release->load())
            std::this_thread::sleep_for(5ms);
          note("start-up thread finished");
        });
  }
  return KitSession{provider,
                    std::move(event_receiver),
                    std::move(camera_receiver),
                    script_.serial_number,
                    script_.texts,
                    std::move(start_up),
                    script_.teardown,
                    script_.native_support,
                    script_.carina_active,
                    script_.pose_polling,
                    std::move(context)};
}

std::unique_ptr<VitureOfficialBackend> open_fake_backend(const FakeKitOpener& opener,
                                                         std::optional<VitureModel> model,
                                                         Pause pause) {
  auto kit = VitureKit::load(fake_kit_folder() + "/" + VitureKit::kLibraryName);
  if (!kit) throw std::runtime_error(kit.error());
  const VitureConfig config;
  // The session is opened while kit is still whole; only then are both moved into the backend. A
  // failure throws, so callers need not check for null.
  auto session = opener.open(*kit, KitRequest{0x1201, model, config});
  if (!session) throw std::runtime_error(session.error().text());
  return std::make_unique<VitureOfficialBackend>(std::move(*kit), std::move(*session), model,
                                                 std::move(pause));
}

}  // namespace ar_drivers::viture::testing

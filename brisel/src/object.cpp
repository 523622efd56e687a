#include "brisel/object.h"

#include <mutex>
#include <unordered_set>

namespace brisel {
namespace {

struct LiveObjects {
  std::mutex mutex;
  std::unordered_set<const Object*> objects;
};

LiveObjects& live() {
  static LiveObjects* objects = new LiveObjects;  // outlives every object, also at exit
  return *objects;
}

}  // namespace

Object::Object(std::string_view type_name) : type_name_(type_name) {
  std::lock_guard lock(live().mutex);
  live().objects.insert(this);
}

Object::~Object() {
  std::lock_guard lock(live().mutex);
  live().objects.erase(this);
}

const Object* find_live_object(std::uintptr_t address, std::string_view type_name) {
  std::lock_guard lock(live().mutex);
  const auto found = live().objects.find(reinterpret_cast<const Object*>(address));
  if (found == live().objects.end() || (*found)->type_name() != type_name) return nullptr;
  return *found;
}

std::size_t live_object_count() {
  std::lock_guard lock(live().mutex);
  return live().objects.size();
}

}  // namespace brisel

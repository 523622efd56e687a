#pragma once

// The primary reference space, made once a session exists and published as
// `XrPrimaryReferenceSpace` in both worlds, withdrawn before the session is destroyed (the
// runtime destroys the space with its session). A runtime that refuses STAGE gets LOCAL.

#include "engine/app.h"
#include "engine/query.h"
#include "openxr_binding/session_systems.h"
#include "xr_core/spaces.h"

namespace openxr_binding {

struct OxrDefaultPrimaryReferenceSpaceType {
  XrReferenceSpaceType type = XR_REFERENCE_SPACE_TYPE_STAGE;
};

void set_primary_ref_space(std::optional<engine::Res<OxrInstance>> instance,
                           std::optional<engine::Res<OxrSession>> session,
                           engine::Res<OxrDefaultPrimaryReferenceSpaceType> type,
                           engine::Commands commands);
void cleanup(engine::Commands commands,
             engine::Query<engine::Entity, engine::With<xr_core::XrReferenceSpace>> spaces);

struct OxrReferenceSpacePlugin {
  XrReferenceSpaceType default_primary_ref_space = XR_REFERENCE_SPACE_TYPE_STAGE;
  void build(engine::App& app) const;
};

}  // namespace openxr_binding

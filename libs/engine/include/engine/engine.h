#pragma once

// The whole engine interface: the core, and with "engine_scene/scene.h" the scene layer.

#include "engine/app.h"
#include "engine/commands.h"
#include "engine/condition.h"
#include "engine/entity.h"
#include "engine/error.h"
#include "engine/hierarchy.h"
#include "engine/messages.h"
#include "engine/observer.h"
#include "engine/one_shot.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "engine/runner.h"
#include "engine/schedule.h"
#include "engine/sub_app.h"
#include "engine/system.h"
#include "engine/time.h"
#include "engine/timer.h"
#include "engine/worker.h"
#include "engine/world.h"

// The scene models the program's own stand-ins put into the render model
// manager (the battle stage's ground parts). Taking one out retires its
// instance; the instance and its model stay until the draw side has begun a
// frame built without it, because the frames handed over before still list
// them. With no draw side running they go at once.
#pragma once
#include <cstddef>
#include <memory>

#include "gfx/model/sys_model.h"
#include "gfx/render/frame/model_manager.h"

// Retires the instance (0 = none) and keeps the model object and data until
// the draw side is past it; then the instance is released and the model
// handed to its own deferred release.
void RetireSceneModel(KW::CRenderModelManager::Handle instance, std::unique_ptr<CSysModelData> data,
                      std::unique_ptr<CSysModelObj> obj);
// Work side, every frame: releases what the draw side is past.
void ReleaseDrawnSceneModels();
// With the game threads stopped: releases everything at once.
void ReleaseAllSceneModelsNow();
size_t CountRetiredSceneModels();

// Gives the world views of a canvas the camera that lives in another scene, once that scene is there.
#include "engine/content/scene_manager.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/world/world_view.h"

namespace tolva {
namespace {

/// An object of another scene named by the scene's name and its path there; nothing while it is not loaded.
struct CrossSceneObject {
  std::string scene;
  std::string path;
  void Describe(Fields& f) { f("scene", scene)("path", path); }
  Object* Resolve() const {
    Scene* s = Runtime::Current().FindScene(scene);
    return s ? s->Root().Find(path) : nullptr;
  }
};

class AssignGUIDCamera : public Component {
 public:
  void Describe(Fields& f) override { f("_cam", _cam)("_canvas", _canvas)("_sortingLayer", _sortingLayer); }
  void Start() override {
    if (Object* cam = _cam.Resolve()) return Bind(*cam);
    Handle<AssignGUIDCamera> self(this);
    listener_ =
        Runtime::Current().Service<SceneManager>().OnSceneLoaded([self](const std::string& name, LoadSceneMode) {
          if (self && name == "Main")
            if (Object* cam = self->_cam.Resolve()) self->Bind(*cam);
        });
  }
  void OnDestroy() override {
    if (listener_) Runtime::Current().Service<SceneManager>().RemoveListener(listener_);
    listener_ = 0;
  }

  CrossSceneObject _cam;
  Handle<Canvas> _canvas;
  std::string _sortingLayer = "Default";

 private:
  void Bind(Object& cam) {
    Canvas* canvas = _canvas.get();
    if (!canvas) return;
    Handle<Camera> camera(cam.Get<Camera>());
    std::vector<WorldView*> views;
    canvas->object().GetAllInChildren(views, true);
    for (WorldView* v : views) v->camera = camera;
    canvas->layer = _sortingLayer;
  }
  int listener_ = 0;
};

}  // namespace

TOLVA_COMPONENT(AssignGUIDCamera);

}  // namespace tolva

/*
 * Connects component names in templates to code that copies template fields into the components.
 * Each reader passes the component's present value as the fallback, so the defaults stay in the
 * component classes and are not repeated here. Sounds and sprites are given by name and turned
 * into objects by resolvers, and tile cells go through the same reader and filler as whole tile
 * map assets.
 */
#include "engine/world/world_components.h"


#include "engine/core/object_template.h"
#include "engine/ui/name_resolver.h"
#include "engine/ui/ui_components.h"
#include "engine/world/animation.h"
#include "engine/world/camera.h"
#include "engine/world/grid.h"
#include "engine/world/particle_effect.h"
#include "engine/world/world_sprite.h"
#include "engine/world/tile_map_asset.h"

namespace engine {

namespace {
// Made on first use, so it is ready whenever SetClipResolver() or ResolveClip() is first called,
// whatever the start-up order. The fallback clip has length 0: played without loop, it is recorded
// in the history but isPlaying() is false at once.
NameResolver<SoundClip>& Clips() {
  static NameResolver<SoundClip> clips([](std::string_view name) { return SoundClip::Make(std::string(name), 0); });
  return clips;
}
}  // namespace

void WorldComponents::Register() {
  RegisterComponent<Camera>("Camera", [](Camera& c, const TemplateFields& f) {
    c.orthographic = f.Bool("orthographic", c.orthographic);
    c.viewSize = f.Float("viewSize", c.viewSize);
    c.nearPlane = f.Float("nearPlane", c.nearPlane);
    c.farPlane = f.Float("farPlane", c.farPlane);
    c.depth = f.Float("depth", c.depth);
    c.backgroundColor = f.Colour("backgroundColor", c.backgroundColor);
  });
  RegisterComponent<Collider>("Collider", [](Collider& c, const TemplateFields& f) {
    c.center = f.Vec3("center", c.center);
    c.size = f.Vec3("size", c.size);
    c.isTrigger = f.Bool("isTrigger", c.isTrigger);
  });
  RegisterComponent<Grid>("Grid", [](Grid& g, const TemplateFields& f) {
    g.cellSize = f.Vec3("cellSize", g.cellSize);
    g.cellGap = f.Vec3("cellGap", g.cellGap);
  });
  RegisterComponent<TileLayer>("TileLayer", [](TileLayer& t, const TemplateFields& f) {
    t.color = f.Colour("color", t.color);
    // Without "cells" the layer's tiles are left as they are; only the colour is applied.
    if (!f.Has("cells")) return;
    std::vector<TileMapData::Cell> cells;
    std::string error;
    // The object's own name serves as the layer name, so it decides the tile of cells given as [x,
    // y]: on an object named "ground", [1, 0] gets the tile "ground". It also appears in the
    // message, as in "cells: ground[0]: ...".
    if (!TileMapAsset::ReadCells(f.json()["cells"], t.sceneObject()->name, cells, error)) f.context().Fail("cells: " + error);
    TileMapAsset::Fill(t, cells);
  });
  RegisterComponent<SoundPlayer>("SoundPlayer", [](SoundPlayer& a, const TemplateFields& f) {
    // A missing "clip" keeps the present clip, while an empty name removes it. "sprite" of
    // WorldSprite follows the same rule.
    if (f.Has("clip")) {
      const std::string name = f.String("clip");
      a.clip = name.empty() ? nullptr : ResolveClip(name);
    }
    // Goes through the setter, which limits the volume to 0 to 1, so a template value of 1.5
    // becomes 1.
    a.SetVolume(f.Float("volume", a.volume()));
    a.loop = f.Bool("loop", a.loop);
    a.mute = f.Bool("mute", a.mute);
    a.playOnWake = f.Bool("playOnWake", a.playOnWake);
    a.pitch = f.Float("pitch", a.pitch);
  });
  RegisterComponent<SoundPlayerPool>("SoundPlayerPool");
  RegisterComponent<Animation>("Animation", [](Animation& a, const TemplateFields& f) {
    a.autoPlay = f.Bool("autoPlay", a.autoPlay);
  });
  RegisterComponent<ParticleEffect>("ParticleEffect", [](ParticleEffect& p, const TemplateFields& f) {
    // Negative values are stored as given; ParticleEffect counts them as 0 when it works out its
    // times.
    p.duration = f.Float("duration", p.duration);
    p.startDelay = f.Float("startDelay", p.startDelay);
    p.loop = f.Bool("loop", p.loop);
    p.playOnWake = f.Bool("playOnWake", p.playOnWake);
  });
  RegisterComponent<WorldSprite>("WorldSprite", [](WorldSprite& s, const TemplateFields& f) {
    if (f.Has("sprite")) {
      const std::string name = f.String("sprite");
      s.sprite = name.empty() ? nullptr : UiComponents::ResolveSprite(name);
    }
    s.color = f.Colour("color", s.color);
    s.drawOrder = f.Int("drawOrder", s.drawOrder);
    s.sortingLayer = f.String("sortingLayer", s.sortingLayer);
    s.flipX = f.Bool("flipX", s.flipX);
    s.flipY = f.Bool("flipY", s.flipY);
  });
}

void WorldComponents::SetClipResolver(ClipResolver resolver) { Clips().Set(std::move(resolver)); }

SoundClipPtr WorldComponents::ResolveClip(std::string_view name) { return Clips().Resolve(name); }

}  // namespace engine

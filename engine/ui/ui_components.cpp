/*
 * Teaches the template loader to build the UI components, and the console to read and operate
 * them. For each component a reader function copies template fields into the new object, with its
 * present value as the fallback for a missing field. References to other objects can't be followed
 * at that point, so ReadLink defers them until the tree is complete. Sprite names are the
 * exception: they are resolved while an Image is being read, through one shared resolver, so a
 * custom resolver must be set before the templates that rely on it are loaded.
 */
#include "engine/ui/ui_components.h"

#include <charconv>
#include <mutex>
#include <ostream>
#include <optional>
#include <string>

#include "engine/core/console_presenter.h"
#include "engine/core/event_router.h"
#include "engine/core/object_template.h"
#include "engine/core/template_field_readers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/pointer_callbacks.h"
#include "engine/ui/image.h"
#include "engine/ui/input_blocker.h"
#include "engine/ui/text_input.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/name_resolver.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {

namespace {

// The resolver is built on first use and shared by SetSpriteResolver and ResolveSprite. Being
// local to the function, it is ready even if another static initializer asks for it early.
NameResolver<Sprite>& Sprites() {
  static NameResolver<Sprite> sprites([](std::string_view name) { return Sprite::Make(std::string(name)); });
  return sprites;
}

// Once the whole tree is built, hands the component T at the path of field `key` to link.
template <class T, class C, class Link>
void ReadLink(C& owner, const TemplateFields& f, const char* key, const char* missing, Link link) {
  // A missing key leaves the link as it is; a key that is present must lead to a T, or loading
  // fails.
  if (!f.Has(key)) return;
  const std::string path = f.String(key);
  const auto& ctx = f.context();
  // The message is put together now, while the context still stands at this object. The deferred
  // function captures copies and pointers only, with no reference to f or ctx.
  const std::string where = ctx.templateName() + ": " + ctx.path() + ": " + key + ": " + missing + " at " + path;
  // The component could be destroyed before the deferred function runs; the Ref lets it notice.
  Ref<C> self(&owner);
  SceneObject* object = ctx.object();
  SceneObject* root = ctx.root();
  // Deferred because the path may name an object that comes later in the template and does not
  // exist yet.
  ctx.Defer([self, path, where, object, root, link] {
    Transform* t = ResolveTemplatePath(object, root, path);
    T* target = t ? t->sceneObject()->template GetComponent<T>() : nullptr;
    // The target is checked before self, so a wrong path is reported even when the owner has gone.
    // An object that exists but has no T fails the same way as a path that leads nowhere.
    if (!target) throw TemplateError(where);
    if (self) link(*self, target);
  });
}

// A reference field: the component T at the path.
template <class C, class T, class M>
void ReadRef(C& owner, const TemplateFields& f, const char* key, Ref<T> M::*member) {
  // M is deduced apart from C because a pointer to an inherited member carries the base class in
  // its type; one parameter for both would make the deduction clash. The cast goes from the
  // component to the class that declares the member.
  ReadLink<T>(owner, f, key, "nothing of the right kind", [member](C& c, T* t) { static_cast<M&>(c).*member = t; });
}

void ReadAcceptsInput(ControlBase& s, const TemplateFields& f) {
  // The setter is called only when the template has the field, so a control without it is not
  // touched.
  if (f.Has("acceptsInput")) s.SetAcceptsInput(f.Bool("acceptsInput"));
}

void ReadGraphic(Graphic& g, const TemplateFields& f) {
  g.color = f.Colour("color", g.color);
  g.pointerTarget = f.Bool("pointerTarget", g.pointerTarget);
}

// ReadEnum is given just the names and the enum to fill, so the order of a list must follow the
// order of the enum's values. This holds for the local name tables below as well.
const char* const kDirections[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
// Used for both the alignment of a Text and alignChildren of the layouts, so a change of order
// here affects both.
const char* const kAnchors[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

void ReadLayout(ChildLayout& g, const TemplateFields& f) {
  if (f.Has("padding")) {
    const auto& p = f.json()["padding"];
    // The size is tested before the elements, so p[0] to p[3] exist when they are looked at. [10,
    // 10, 5, 5] is accepted, while three numbers, or a fraction such as 2.5, fail.
    if (!p.is_array() || p.size() != 4 || !p[0].is_number_integer() || !p[1].is_number_integer() ||
        !p[2].is_number_integer() || !p[3].is_number_integer())
      f.context().Fail("padding: expected [left, right, top, bottom]");
    g.padding = {p[0].get<int>(), p[1].get<int>(), p[2].get<int>(), p[3].get<int>()};
  }
  ReadEnum(f, "alignChildren", kAnchors, g.alignChildren);
}

// The string given with each type is its name in templates. The readers outlive this function, so
// the helpers they share are captured by copy, never by reference.
void RegisterAll() {
  RegisterComponent<Canvas>("Canvas", [](Canvas& c, const TemplateFields& f) {
    static const char* const modes[] = {"ScreenOverlay", "CameraPlane", "InWorld"};
    ReadEnum(f, "canvasSpace", modes, c.canvasSpace);
    c.drawOrder = f.Int("drawOrder", c.drawOrder);
    c.overrideSorting = f.Bool("overrideSorting", c.overrideSorting);
  });
  RegisterComponent<InteractionGroup>("InteractionGroup", [](InteractionGroup& c, const TemplateFields& f) {
    c.alpha = f.Float("alpha", c.alpha);
    c.acceptsInput = f.Bool("acceptsInput", c.acceptsInput);
    c.blocksPointer = f.Bool("blocksPointer", c.blocksPointer);
  });
  RegisterComponent<ScreenFit>("ScreenFit", [](ScreenFit& c, const TemplateFields& f) {
    static const char* const modes[] = {"FixedPixels", "FollowScreen", "FixedPhysical"};
    ReadEnum(f, "fitRule", modes, c.fitRule);
    c.designResolution = f.Vec2("designResolution", c.designResolution);
    c.widthHeightBlend = f.Float("widthHeightBlend", c.widthHeightBlend);
  });
  RegisterComponent<Image>("Image", [](Image& i, const TemplateFields& f) {
    ReadGraphic(i, f);
    // There are three cases: no field keeps the present sprite, an empty name clears it, and
    // another name is resolved at once.
    if (f.Has("sprite")) {
      const std::string name = f.String("sprite");
      i.sprite = name.empty() ? nullptr : UiComponents::ResolveSprite(name);
    }
    static const char* const types[] = {"Simple", "Sliced", "Tiled", "Filled"};
    static const char* const methods[] = {"AlongWidth", "AlongHeight", "QuarterPie", "HalfPie", "FullPie"};
    ReadEnum(f, "imageType", types, i.type);
    ReadEnum(f, "fillShape", methods, i.fillShape);
    // The fill fields are read whatever the image type is, so a template may set them on an image
    // that is not Filled.
    i.SetFillPart(f.Float("fillPart", i.fillPart()));
    i.fillOrigin = f.Int("fillOrigin", i.fillOrigin);
    i.fillClockwise = f.Bool("fillClockwise", i.fillClockwise);
    i.keepAspect = f.Bool("keepAspect", i.keepAspect);
  });
  RegisterComponent<Text>("Text", [](Text& t, const TemplateFields& f) {
    ReadGraphic(t, f);
    t.text = f.String("text", t.text);
    t.fontSize = f.Int("fontSize", t.fontSize);
    t.font = f.String("font", t.font);
    ReadEnum(f, "alignment", kAnchors, t.alignment);
    t.richTextOn = f.Bool("richTextOn", t.richTextOn);
    t.lineSpacing = f.Float("lineSpacing", t.lineSpacing);
  });
  RegisterComponent<Button>("Button", [](Button& b, const TemplateFields& f) {
    ReadAcceptsInput(b, f);
    ReadRef(b, f, "shownGraphic", &Button::shownGraphic);
  });
  RegisterComponent<Toggle>("Toggle", [](Toggle& t, const TemplateFields& f) {
    ReadAcceptsInput(t, f);
    // The starting state is set before the toggle joins its group: the group link below is
    // deferred, so SetGroup meets a toggle that already has its state from the template.
    if (f.Has("turnedOn")) t.SetTurnedOnQuietly(f.Bool("turnedOn"));
    ReadRef(t, f, "graphic", &Toggle::graphic);
    // Joining goes through SetGroup and not a plain field, which is why this uses ReadLink instead
    // of ReadRef.
    ReadLink<TabGroup>(t, f, "group", "no TabGroup", [](Toggle& x, TabGroup* g) { x.SetGroup(g); });
  });
  RegisterComponent<TabGroup>("TabGroup", [](TabGroup& g, const TemplateFields& f) {
    g.allowAllOff = f.Bool("allowAllOff", g.allowAllOff);
  });
  RegisterComponent<TextInput>("TextInput", [](TextInput& i, const TemplateFields& f) {
    ReadAcceptsInput(i, f);
    static const char* const types[] = {"Standard", "Corrected", "Integer", "Decimal",
                                        "Alphanumeric", "Name", "EmailAddress", "Password", "Pin", "Custom"};
    static const char* const lines[] = {"OneLine", "ManyLinesSubmit", "ManyLinesNewline"};
    // The kind sits behind a getter and a setter, and ReadEnum needs a variable to write to. The
    // local starts with the present kind, so a missing field sets the same kind again.
    auto type = i.inputKind();
    ReadEnum(f, "inputKind", types, type);
    i.SetInputKind(type);
    ReadEnum(f, "lineMode", lines, i.lineMode);
    i.SetCharacterLimit(f.Int("characterLimit", i.characterLimit()));
    i.readOnly = f.Bool("readOnly", i.readOnly);
    // The text comes after the kind and the character limit, so the setter meets the template's
    // rules and not the defaults.
    if (f.Has("text")) i.SetTextQuietly(f.String("text"));
    ReadRef(i, f, "shownText", &TextInput::shownText);
    ReadRef(i, f, "placeholder", &TextInput::placeholder);
  });
  RegisterComponent<Slider>("Slider", [](Slider& s, const TemplateFields& f) {
    ReadAcceptsInput(s, f);
    ReadEnum(f, "direction", kDirections, s.direction);
    // The range and the whole-number rule go in before the value. With a range of 10 to 20 and a
    // value of 15, setting the value first would hand 15 to a slider that still has its old range.
    // The fallback s.value() is also read only after the range is set.
    s.SetMinValue(f.Float("minValue", s.minValue()));
    s.SetMaxValue(f.Float("maxValue", s.maxValue()));
    s.SetIntegersOnly(f.Bool("integersOnly", s.integersOnly()));
    s.SetValueQuietly(f.Float("value", s.value()));
    ReadRef(s, f, "fillNode", &Slider::fillNode);
    ReadRef(s, f, "handleNode", &Slider::handleNode);
  });
  RegisterComponent<ScrollTrack>("ScrollTrack", [](ScrollTrack& s, const TemplateFields& f) {
    ReadAcceptsInput(s, f);
    ReadEnum(f, "direction", kDirections, s.direction);
    // Size and step count precede the value for the same reason as the slider's range.
    s.SetSize(f.Float("size", s.size()));
    s.SetStepCount(f.Int("stepCount", s.stepCount()));
    s.SetValueQuietly(f.Float("value", s.value()));
    ReadRef(s, f, "handleNode", &ScrollTrack::handleNode);
  });
  RegisterComponent<ScrollView>("ScrollView", [](ScrollView& s, const TemplateFields& f) {
    static const char* const moves[] = {"Free", "SpringBack", "Hold"};
    ReadEnum(f, "edgeRule", moves, s.edgeRule);
    s.horizontal = f.Bool("horizontal", s.horizontal);
    s.vertical = f.Bool("vertical", s.vertical);
    s.inertia = f.Bool("inertia", s.inertia);
    s.scrollSensitivity = f.Float("scrollSensitivity", s.scrollSensitivity);
    ReadRef(s, f, "content", &ScrollView::content);
    ReadRef(s, f, "viewport", &ScrollView::viewport);
    // The tracks are attached through setters after the whole tree is built, when the view and the
    // track have both read their own fields.
    ReadLink<ScrollTrack>(s, f, "horizontalScrollTrack", "no ScrollTrack",
                        [](ScrollView& x, ScrollTrack* b) { x.SetHorizontalScrollTrack(b); });
    ReadLink<ScrollTrack>(s, f, "verticalScrollTrack", "no ScrollTrack",
                        [](ScrollView& x, ScrollTrack* b) { x.SetVerticalScrollTrack(b); });
  });
  RegisterComponent<Dropdown>("Dropdown", [](Dropdown& d, const TemplateFields& f) {
    ReadAcceptsInput(d, f);
    if (f.Has("options")) {
      // The template's list replaces the present options instead of adding to them, so an empty
      // list leaves none.
      d.options.clear();
      d.AddOptions(f.Strings("options"));
    }
    // Set after the options, so that the value refers to the new list.
    d.SetValueQuietly(f.Int("value", d.value()));
    ReadRef(d, f, "captionText", &Dropdown::captionText);
    ReadRef(d, f, "captionImage", &Dropdown::captionImage);
  });
  // Registered without a reader: it takes no fields from the template.
  RegisterComponent<PointerCallbacks>("PointerCallbacks");
  // Rows and columns have the same fields, so one reader works on their common base, and each
  // registration wraps it in a function that takes its own type.
  auto readLine = [](LineLayout& g, const TemplateFields& f) {
    ReadLayout(g, f);
    g.spacing = f.Float("spacing", g.spacing);
    g.stretchWidth = f.Bool("stretchWidth", g.stretchWidth);
    g.stretchHeight = f.Bool("stretchHeight", g.stretchHeight);
    g.sizeChildWidth = f.Bool("sizeChildWidth", g.sizeChildWidth);
    g.sizeChildHeight = f.Bool("sizeChildHeight", g.sizeChildHeight);
    g.reverseOrder = f.Bool("reverseOrder", g.reverseOrder);
  };
  RegisterComponent<RowStack>(
      "RowStack", [readLine](RowStack& g, const TemplateFields& f) { readLine(g, f); });
  RegisterComponent<ColumnStack>(
      "ColumnStack", [readLine](ColumnStack& g, const TemplateFields& f) { readLine(g, f); });
  RegisterComponent<CellGrid>("CellGrid", [](CellGrid& g, const TemplateFields& f) {
    ReadLayout(g, f);
    static const char* const corners[] = {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"};
    static const char* const axes[] = {"Horizontal", "Vertical"};
    static const char* const constraints[] = {"Flexible", "FixedColumns", "FixedRows"};
    // Cell size and spacing are pairs here, one number for each direction, whereas the spacing of
    // a line layout is a single number.
    g.cellSize = f.Vec2("cellSize", g.cellSize);
    g.spacing = f.Vec2("spacing", g.spacing);
    ReadEnum(f, "firstCorner", corners, g.firstCorner);
    ReadEnum(f, "fillAxis", axes, g.fillAxis);
    ReadEnum(f, "constraint", constraints, g.constraint);
    g.fixedCount = f.Int("fixedCount", g.fixedCount);
  });
  RegisterComponent<FitToContent>("FitToContent", [](FitToContent& c, const TemplateFields& f) {
    static const char* const fits[] = {"Unconstrained", "MinSize", "PreferredSize"};
    ReadEnum(f, "horizontalFit", fits, c.horizontalFit);
    ReadEnum(f, "verticalFit", fits, c.verticalFit);
  });
  RegisterComponent<LayoutHints>("LayoutHints", [](LayoutHints& e, const TemplateFields& f) {
    e.ignoreLayout = f.Bool("ignoreLayout", e.ignoreLayout);
    e.minWidth = f.Float("minWidth", e.minWidth);
    e.minHeight = f.Float("minHeight", e.minHeight);
    e.preferredWidth = f.Float("preferredWidth", e.preferredWidth);
    e.preferredHeight = f.Float("preferredHeight", e.preferredHeight);
    e.flexibleWidth = f.Float("flexibleWidth", e.flexibleWidth);
    e.flexibleHeight = f.Float("flexibleHeight", e.flexibleHeight);
  });
  // Serves Outline too, which passes as a Shadow; the wrapper below is there for the parameter
  // type.
  auto readShadow = [](Shadow& s, const TemplateFields& f) {
    s.shadowColor = f.Colour("shadowColor", s.shadowColor);
    s.shadowOffset = f.Vec2("shadowOffset", s.shadowOffset);
    s.followAlpha = f.Bool("followAlpha", s.followAlpha);
  };
  RegisterComponent<Shadow>("Shadow", readShadow);
  RegisterComponent<Outline>("Outline", [readShadow](Outline& o, const TemplateFields& f) { readShadow(o, f); });
}

// "choose PATH N": the dropdown is opened by a tap, as a finger opens it, then its N-th option
// is chosen; a wrong N lists the options.
void ChooseOnConsole(const ConsolePresenter& console, std::string_view args, std::ostream& out) {
  // The first space ends the path, so a path containing a space can't be given. "Menu/Size 2"
  // splits into "Menu/Size" and "2". Without a space the whole argument is the path and the number
  // stays empty, which leads to the list of options below.
  const size_t cut = args.find(' ');
  const std::string path = console.Resolve(args.substr(0, cut));
  const std::string_view number = cut == std::string_view::npos ? std::string_view{} : args.substr(cut + 1);
  SceneObject* target = SceneObject::FindByPath(path);
  Dropdown* dropdown = target ? target->GetComponent<Dropdown>() : nullptr;
  // Covers both a path that finds no object and an object that has no Dropdown.
  if (!dropdown) {
    out << "not chosen: no dropdown at " << ConsolePresenter::Escaped(path) << '\n';
    return;
  }
  int n = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
  // The whole text must be a number from 1 to the count of options. from_chars skips no spaces and
  // may stop early, so the end is compared too: "2x" stops at the x and is refused, as are an
  // empty text, 0, and a number too large for int.
  if (error != std::errc() || end != number.data() + number.size() || n < 1 ||
      n > static_cast<int>(dropdown->options.size())) {
    out << "not chosen: choose 1 to " << dropdown->options.size() << ":";
    // Options are numbered from 1, as they are typed, so a list of two reads " 1.Low 2.High".
    for (size_t i = 0; i < dropdown->options.size(); ++i)
      out << ' ' << i + 1 << '.' << ConsolePresenter::Escaped(dropdown->options[i].text);
    out << '\n';
    return;
  }
  // The stream is passed along so that Blocked can report the reason; nothing more is printed
  // here. This comes before the tap, and applies to a dropdown that is already open as well.
  if (ConsolePresenter::Blocked(*target, out)) return;
  // An open dropdown is not tapped again. The second test is needed because a tap need not open
  // it, and an option is chosen only from an open list.
  if (!dropdown->expanded()) EventRouter::Click(target);
  if (!dropdown->expanded()) {
    out << "not chosen: the dropdown does not open\n";
    return;
  }
  // The typed number counts from 1 and the options from 0, so 3 chooses index 2.
  dropdown->ChooseOption(n - 1);
  out << "chose " << ConsolePresenter::Escaped(dropdown->options[static_cast<size_t>(n - 1)].text) << '\n';
}

}  // namespace

void UiComponents::Register() {
  // Component registration runs on each call. Only the console part below is held to one run, so
  // that a repeated call does not hand over the same text reader and command twice.
  RegisterAll();
  static std::once_flag readerOnce;
  std::call_once(readerOnce, [] {
    ConsolePresenter::AddTextReader([](const Component& c) -> std::optional<std::string> {
      // An empty label still returns its empty string; nullopt is kept for components that are not
      // a Text.
      if (auto* t = dynamic_cast<const Text*>(&c)) return t->text;
      return std::nullopt;
    });
    // "tree" marks a toggle's state, and leaves out a picture or text switched off (a toggle
    // shows its check mark by switching its graphic on).
    ConsolePresenter::SetNoteReader([](const Component& c) {
      // A component that is neither a Toggle nor a Graphic returns the note as it was created. The
      // graphic flag tells that drawn was filled in, so a switched-off picture can be told from a
      // component that draws nothing.
      ConsolePresenter::TreeNote note;
      if (auto* t = dynamic_cast<const Toggle*>(&c)) note.state = t->turnedOn() ? "toggle on" : "toggle off";
      if (auto* g = dynamic_cast<const Graphic*>(&c)) {
        note.graphic = true;
        note.drawn = g->enabled();
      }
      return note;
    });
    // A console tap on a control under a mask or a window drawn over it is not made: a finger
    // would land on what covers it, which the console names.
    ConsolePresenter::SetCoverFinder([](const SceneObject& target) { return InputBlocker::BlockerOf(&target); });
    ConsolePresenter::AddSharedCommand(
        "choose", "choose <path|name> <n>: open a dropdown and choose its n-th option (from 1)", ChooseOnConsole);
  });
}

void UiComponents::SetSpriteResolver(SpriteResolver resolver) { Sprites().Set(std::move(resolver)); }

SpritePtr UiComponents::ResolveSprite(std::string_view name) { return Sprites().Resolve(name); }

}  // namespace engine

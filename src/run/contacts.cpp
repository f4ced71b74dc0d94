/*
 * Turns touches of the flyer's two trigger boxes into game events. BeeCollider passes each touch
 * on to BeeView, which sorts the other object by name: one on the list is no vehicle, any other
 * is. The body box decides crashes, pickups and the finish; the outer box scores dodges by
 * closeness. Contacts of the outer box are listed so that each is scored once until it leaves, and
 * a dodge effect is remembered with its contact so that leaving hides it.
 */
#include "run/contacts.hpp"

#include <array>
#include <cmath>
#include <string>

#include "app/helper.hpp"
#include "app/timers.hpp"
#include "platform/core/log.hpp"
#include "platform/json/enum_names.hpp"
#include "platform/physics/triggers.hpp"
#include "platform/ui/ui.hpp"
#include "run/flyer.hpp"
#include "run/game_context.hpp"
#include "run/game_data.hpp"
#include "run/runner_controller.hpp"
#include "run/traffic.hpp"

namespace kelvo {

using eng::GameObject;

namespace {

// Names are matched exactly, and a name missing here counts as a vehicle: a new pickup has to be
// added or touching it becomes a crash.
constexpr std::array<std::string_view, 11> kNonVehicles = {"coin",  "finish", "helmet",  "umbrella",
                                                           "honey", "muha",   "magnite", "x2",
                                                           "nitro", "break",  "star"};

const char* ColliderName(BeeColliderType t) {
  const auto i = static_cast<std::size_t>(t);
  const auto& names = eng::EnumNames<BeeColliderType>::names;
  // data() carries no length, so the names have to be null-terminated for the caller's string.
  return i < names.size() ? names[i].data() : "?";
}

}  // namespace

bool IsNonVehicleName(std::string_view name) {
  for (std::string_view n : kNonVehicles)
    if (n == name) return true;
  return false;
}

BonusType BonusByName(std::string_view name) {
  if (name == "coin") return BonusType::Coin;
  if (name == "helmet") return BonusType::Helmet;
  if (name == "nitro") return BonusType::Nitro;
  if (name == "break") return BonusType::Break;
  if (name == "umbrella") return BonusType::Umbrella;
  if (name == "x2") return BonusType::X2;
  if (name == "magnite") return BonusType::Magnet;
  if (name == "star") return BonusType::Star;
  return BonusType::Any;
}

// --- BeeCollider ------------------------------------------------------------------------------

void BeeCollider::OnTriggerEnter(eng::BoxTrigger& other) {
  if (OnCollide) OnCollide(_type, other.GetGameObject());
}

void BeeCollider::OnTriggerExit(eng::BoxTrigger& other) {
  if (OnExit) OnExit(_type, other.GetGameObject());
}

// --- BeeView contacts -------------------------------------------------------------------------

CarView* BeeView::GetCar(GameObject* other) {
  return other ? other->GetComponentInParent<CarView>() : nullptr;
}

bool BeeView::InContacts(GameObject* o) const {
  for (const auto& r : collizions_)
    if (r.Get() == o) return true;
  return false;
}

void BeeView::RemoveContact(GameObject* o) {
  for (std::size_t i = 0; i < collizions_.size(); ++i)
    if (collizions_[i].Get() == o) {
      collizions_.erase(collizions_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

GameObject* BeeView::DodgeFxFor(GameObject* other) const {
  for (const auto& [contact, fx] : dodgesFx_)
    if (contact.Get() == other) return fx.Get();
  return nullptr;
}

void BeeView::HideColliderView(GameObject* other) {
  CarView* car = GetCar(other);
  if (!car) return;
  // The car's whole object is switched off, not just the touched part, and the contact is dropped
  // so that a later touch counts as new.
  car->Go().SetActive(false);
  RemoveContact(other);
}

float BeeView::Closeness(GameObject* other) const {
  auto* box = other ? other->GetComponent<eng::BoxTrigger>() : nullptr;
  if (!box || maxSize_ - beeSize_ <= 0) return 0;
  const eng::Bounds b = box->WorldBounds();
  // The gap is measured sideways between the edges; height plays no part. With body 0.5, outer box
  // 1.5, an object of half-width 1 and centres 1.9 apart, the gap is 0.4 and the closeness 0.6.
  // Edges that overlap give more than 1.
  const float gap = std::fabs(b.center.x - Go().Position().x) - b.extents.x - beeSize_;
  return 1 - gap / (maxSize_ - beeSize_);
}

void BeeView::PlayWhop() {
  eng::Image* img = whop_.Get();
  if (!img) return;
  img->SetEnabled(true);
  // The sequence takes 0.4 seconds in all, and the image may be gone by then, so the last step
  // asks the reference again.
  eng::Ref<eng::Image> ref(img);
  TweenSequence::Create()
      ->Add(TweenFade::Create(0.1f, img, 1))
      .Add(TweenWait::Create(0.2f))
      .Add(TweenFade::Create(0.1f, img, 0))
      .Add(TweenWait::Create(0, [ref] {
        if (eng::Image* i = ref.Get()) i->SetEnabled(false);
      }));
}

void BeeView::OnCollide(BeeColliderType fromType, GameObject* other) {
  if (!other || other == deadBox_.Get() || other == maxBox_.Get() ||
      other->IsChildOf(GetGameObject()))
    return;
  // Only the outer box keeps the contact list: a fast vehicle can enter both
  // boxes between two frames, and the body's contact must not use up the dodge.
  const bool first = !InContacts(other);
  if (first && fromType == BeeColliderType::Max) collizions_.push_back(other);
  const std::string& name = other->Name();
  const bool vehicle = !IsNonVehicleName(name);
  RunnerController* runner = GameContext::Controller();

  if (fromType == BeeColliderType::Dead) {
    if (vehicle) {
      // Protection ignores the vehicle before the helmet is looked at, so no helmet is spent.
      if (IsGodMode()) return;
      if (!HelmetVisible()) {
        Go().SetActive(false);
        if (GameContext::Instance) GameContext::Instance->LoseGame();
        return;
      }
      // The helmet absorbs the crash.
      ++helmetSaves_;
      if (CarView* car = GetCar(other); car && runner) runner->Achiev().UseHelmet(car->CarType());
      if (runner) runner->Bonuses().RemoveBonus(BonusType::Helmet);
      // Ending the bonus raises its finish event, whose handler can take the helmet off, so an
      // equipped one is put back afterwards.
      if (GameData::Equiped(Equip::Helmet)) SetHelmetVisible(true);
      PlayWhop();
      SetGodMode(0.5f);
      return;
    }
    if (eng::Log::InfoEnabled()) Helper::Log(std::string(ColliderName(fromType)) + ":" + name);
    if (PlayerFxes* f = fxes_.Get()) f->Play(name);
    if (PlayerSounds* s = sounds_.Get()) s->Play(name);
    if (name == "finish") {
      if (GameContext::Instance) GameContext::Instance->GameFinish();
      return;
    }
    if (name == "muha") {
      if (runner) runner->Achiev().Turbulent();
      turbulentTime_ = turbulentParam_;
      // 1440 degrees is four full turns, spread over the time that steering is off.
      if (GameObject* model = bee_.Get()) TweenRotate::Create(turbulentParam_, model, 1440);
      return;
    }
    const BonusType bonus = BonusByName(name);
    if (bonus == BonusType::Any) return;  // "honey" and the like: the effect only
    if (OnTakeBonus) OnTakeBonus(bonus);
    HideColliderView(other);
    return;
  }

  if (fromType != BeeColliderType::Max || !first) return;
  const float c = Closeness(other);
  if (vehicle) {
    CarView* car = GetCar(other);
    if (!car) return;
    const CarType type = car->CarType();
    const float points = runner ? runner->TakeDodge(c, type) : 0.0f;
    if (runner) runner->Achiev().DodgeCar(type, static_cast<float>(eng::math::RoundToInt(points)));
    if (PlayerFxes* f = fxes_.Get()) {
      // A closeness of 0.6 gives the normal effect. Compared as a double, 0.4f is slightly above
      // 0.4 and so is already normal, not easy.
      const double cd = c;
      GameObject* fx = cd > 0.85 ? f->DodgeHard() : cd > 0.4 ? f->DodgeNormal() : f->DodgeEasy();
      // One record per contact is kept, because OnExit erases only the first match.
      bool recorded = false;
      for (auto& [contact, rec] : dodgesFx_)
        if (contact.Get() == other) {
          rec = fx;
          recorded = true;
        }
      if (!recorded) dodgesFx_.emplace_back(other, fx);
      if (fx) {
        fx->SetActive(false);
        fx->SetActive(true);
      }
    }
    if (car->IsLectricity() && runner) runner->Achiev().Electricity(c);
    return;
  }
  if (name == "muha" && c > 0.2f) {
    if (runner) runner->Achiev().Turbulent();
    // The closeness also serves as the duration in seconds. At 0.6 the flyer spins for 0.6
    // seconds, and 1.8 rounds to 2, giving 3 turns or 1080 degrees.
    turbulentTime_ = c;
    const int n = eng::math::RoundToInt(3 * c);
    if (GameObject* model = bee_.Get())
      TweenRotate::Create(c, model, static_cast<float>((n + 1) * 360));
  }
}

void BeeView::OnExit(BeeColliderType fromType, GameObject* other) {
  RemoveContact(other);
  for (std::size_t i = 0; i < dodgesFx_.size(); ++i)
    if (dodgesFx_[i].first.Get() == other) {
      if (GameObject* fx = dodgesFx_[i].second.Get()) fx->SetActive(false);
      dodgesFx_.erase(dodgesFx_.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

}  // namespace kelvo

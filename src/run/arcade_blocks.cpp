/*
 * Supplies the blocks a road is made of, drawn at random from pooled copies of templates.
 * ArcadeBlockStorage gathers its child sets, orders them, and uses the first for environment and
 * the others as a progression that ends in a loop over the infinity sets. Each ArcadeBlockSet
 * makes a weighted draw among its templates and hands out a hidden copy or a new one, so hiding a
 * block is what returns it to the pool. ArcadeBlockView collects the bonus markers beneath it and
 * picks among them. The static calls go through the storage that woke last.
 */
#include "run/arcade_blocks.hpp"

#include <algorithm>

#include "app/helper.hpp"
#include "app/state_layers.hpp"
#include "platform/core/random.hpp"
#include "platform/res/prefab.hpp"
#include "platform/res/registry.hpp"
#include "run/bonuses.hpp"

namespace kelvo {

using eng::GameObject;
using eng::Vec3;

// When set, it replaces the generator for both the block and the marker draws, until ResetForTests
// clears it.
std::function<int(int, int)> ArcadeRandom::Override;

int ArcadeRandom::Range(int lo, int hi) {
  if (Override) return Override(lo, hi);
  return eng::Random::Range(lo, hi);
}

// --- Spline ---------------------------------------------------------------------------

void Spline::SetPoint(int index, Vec3 pos) {
  // An index outside 0 to 3 is ignored.
  if (index >= 0 && index < 4) points_[static_cast<std::size_t>(index)] = pos;
}

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents, each half the
// distance between the neighbours. For points at 0, 10, 20 and 30, t = 0.5 gives 5 + 10 + 1.25 -
// 1.25 = 15.
Vec3 Spline::GetHermite(float t) const {
  const Vec3 &p0 = points_[0], &p1 = points_[1], &p2 = points_[2], &p3 = points_[3];
  const Vec3 m1 = (p2 - p0) * 0.5f;
  const Vec3 m2 = (p3 - p1) * 0.5f;
  const float t2 = t * t, t3 = t2 * t;
  return p1 * (2 * t3 - 3 * t2 + 1) + p2 * (3 * t2 - 2 * t3) + m1 * (t3 - 2 * t2 + t) +
         m2 * (t3 - t2);
}

// --- ArcadeBlockView ------------------------------------------------------------------

namespace {

// Searches all levels below o, but not o itself. A marker for either side goes into both lists,
// and the depth-first order is the order in which PickPoint tries them.
void CollectPoints(GameObject& o, std::vector<eng::Ref<BonusPointView>>& in,
                   std::vector<eng::Ref<BonusPointView>>& out) {
  for (std::size_t i = 0; i < o.ChildCount(); ++i) {
    GameObject* ch = o.Child(i);
    if (auto* p = ch->GetComponent<BonusPointView>()) {
      if (p->Side() == InOut::Any || p->Side() == InOut::In) in.push_back(p);
      if (p->Side() == InOut::Any || p->Side() == InOut::Out) out.push_back(p);
    }
    CollectPoints(*ch, in, out);
  }
}

// The two-pass rule: every accepting marker is taken with `chance` percent,
// in order; a pass without a pick doubles the chance, up to 200 (where the
// first accepting marker is certain).
BonusPointView* PickPoint(const std::vector<eng::Ref<BonusPointView>>& points, BonusType bonus) {
  // Checked first so that a bonus no marker accepts costs no random draws.
  bool any = false;
  for (const auto& r : points)
    if (BonusPointView* p = r.Get(); p && p->IsBonus(bonus)) any = true;
  if (!any) return nullptr;
  // More than a hundred markers would give a chance of 0 that never grows.
  int chance = std::max(1, 100 / static_cast<int>(points.size()));
  // Four markers give passes at 25, 50, 100 and 200; three give 33, 66 and 132. Earlier markers
  // are favoured, since each is tried before the next.
  while (chance <= 200) {
    for (const auto& r : points) {
      BonusPointView* p = r.Get();
      if (p && p->IsBonus(bonus) && ArcadeRandom::Range(0, 100) <= chance) return p;
    }
    chance *= 2;
  }
  // The last pass has a chance above 100, so this is reached only if a draw comes out higher than
  // that, which an override could do.
  return nullptr;
}

}  // namespace

void ArcadeBlockView::Awake() { GatherPoints(); }

void ArcadeBlockView::GatherPoints() {
  // Gathers once; markers added later are not seen. The getters call this too, so they do not
  // depend on Awake having run.
  if (gathered_) return;
  gathered_ = true;
  inPoints_.clear();
  outPoints_.clear();
  CollectPoints(Go(), inPoints_, outPoints_);
}

float ArcadeBlockView::Pos() const { return Go().Position().z; }

// Blocks are placed along z, and x and y are kept.
void ArcadeBlockView::SetPos(float z) {
  Vec3 p = Go().Position();
  p.z = z;
  Go().SetPosition(p);
}

BonusPointView* ArcadeBlockView::GetRandomInPoint(BonusType bonus) {
  GatherPoints();
  return PickPoint(inPoints_, bonus);
}

BonusPointView* ArcadeBlockView::GetRandomOutPoint(BonusType bonus) {
  GatherPoints();
  return PickPoint(outPoints_, bonus);
}

std::size_t ArcadeBlockView::InPointCount() {
  GatherPoints();
  return inPoints_.size();
}

std::size_t ArcadeBlockView::OutPointCount() {
  GatherPoints();
  return outPoints_.size();
}

// --- ArcadeBlockSet -------------------------------------------------------------------

void ArcadeBlockSet::Awake() { Init(); }

void ArcadeBlockSet::Init() {
  // A second run would drop the pools and lose track of the copies already made.
  if (inited_) return;
  inited_ = true;
  blocks_.clear();
  weights_ = 0;
  for (std::size_t i = 0; i < Go().ChildCount(); ++i)
    if (auto* b = Go().Child(i)->GetComponent<ArcadeBlockView>()) {
      blocks_.push_back(Pool{b, {}});
      // A few instances of each template are alive at once; more as the road tightens.
      blocks_.back().items.reserve(8);
      // The sum is stored, while GetBlock reads the weights afresh, so weights must not change
      // after this. Negative ones count as 0 in both places.
      weights_ += std::max(0, b->Weight());
    }
}

int ArcadeBlockSet::Weights() {
  Init();
  return weights_;
}

std::size_t ArcadeBlockSet::TemplateCount() {
  Init();
  return blocks_.size();
}

ArcadeBlockView* ArcadeBlockSet::Template(std::size_t i) {
  Init();
  return i < blocks_.size() ? blocks_[i].sample.Get() : nullptr;
}

// Counts the pooled copies, in use or not, without the templates.
std::size_t ArcadeBlockSet::InstanceCount() const {
  std::size_t n = 0;
  for (const Pool& p : blocks_) n += p.items.size();
  return n;
}

// Makes at most one copy per call, so the cost can be spread over frames. True means a copy was
// made and there may be more to do.
bool ArcadeBlockSet::WarmUp(int onRoad) {
  Init();
  if (weights_ <= 0) return false;
  for (Pool& p : blocks_) {
    ArcadeBlockView* sample = p.sample.Get();
    if (!sample) continue;
    // A third more than the weighted share, and two more: random draws bunch up.
    const int share = std::max(0, sample->Weight()) * onRoad;
    // Integer arithmetic that rounds the share up. With weight 3 of 10 and 6 blocks on the road,
    // the share is 18, a third more is 24, (24 + 9) / 10 is 3, and the budget is 5. A template of
    // weight 0 still gets 2.
    const int budget = (share * 4 / 3 + weights_ - 1) / weights_ + 2;
    if (p.items.size() >= static_cast<std::size_t>(budget)) continue;
    GameObject* copy = eng::Prefabs::Instantiate(sample->Go(), nullptr);
    // Reporting false on a failed copy lets a caller that repeats until false come to an end.
    if (!copy) return false;
    copy->SetName(sample->Name());
    copy->SetPosition(Vec3{});
    // Woken once now, so its first use on the road costs nothing.
    copy->SetActive(true);
    copy->SetActive(false);
    p.items.push_back(copy->GetComponent<ArcadeBlockView>());
    return true;
  }
  return false;
}

ArcadeBlockView* ArcadeBlockSet::GetBlock() {
  Init();
  if (blocks_.empty()) return nullptr;
  // The first template whose running sum exceeds r is taken. With weights 2, 3 and 5 and r = 4,
  // the sums 2 and 5 lead to the second. A weight of 0 does not raise the sum, so it is not picked
  // here.
  const int r = ArcadeRandom::Range(0, weights_);
  int sum = 0;
  for (Pool& p : blocks_) {
    ArcadeBlockView* sample = p.sample.Get();
    if (!sample) continue;
    sum += std::max(0, sample->Weight());
    if (sum > r) {
      ArcadeBlockView* b = GetBlock(sample);
      if (b) b->SetVisible(true);
      return b;
    }
  }
  // Reached when no sum exceeds r, for instance when all the weights are 0.
  return GetBlock(blocks_.front().sample.Get());
}

// Takes the first hidden copy, or adds a new one to the pool when all are in use. A template from
// another set gives null.
ArcadeBlockView* ArcadeBlockSet::GetBlock(ArcadeBlockView* sample) {
  if (!sample) return nullptr;
  Pool* pool = nullptr;
  for (Pool& p : blocks_)
    if (p.sample.Get() == sample) pool = &p;
  if (!pool) return nullptr;
  for (const auto& r : pool->items)
    if (ArcadeBlockView* b = r.Get(); b && !b->Visible()) return b;
  GameObject* copy = eng::Prefabs::Instantiate(sample->Go(), nullptr);
  if (!copy) return nullptr;
  copy->SetName(sample->Name());
  copy->SetPosition(Vec3{});
  auto* b = copy->GetComponent<ArcadeBlockView>();
  pool->items.push_back(b);
  return b;
}

// --- ArcadeBlockStorage ---------------------------------------------------------------

namespace {

// A local static exists from its first use, whatever the order in which other statics are set up.
eng::Ref<ArcadeBlockStorage>& Live() {
  static eng::Ref<ArcadeBlockStorage> live;
  return live;
}

void LogWrap(int circle) {
  Helper::LogError("arcade: the block progression wrapped, circle " + std::to_string(circle));
}

}  // namespace

ArcadeBlockStorage* ArcadeBlockStorage::Instance() { return Live().Get(); }

void ArcadeBlockStorage::Awake() {
  Live() = this;
  Init();
}

void ArcadeBlockStorage::OnDestroy() {
  // A storage destroyed after its successor woke must not clear the successor's entry.
  if (Live().Get() == this) Live().Reset();
}

void ArcadeBlockStorage::Init() {
  if (inited_) return;
  inited_ = true;
  // Must precede the scan below, which finds the sets built from data as ordinary children.
  if (!_data.empty()) BuildFromData();
  sets_.clear();
  infinity_.clear();
  for (std::size_t i = 0; i < Go().ChildCount(); ++i) {
    GameObject* ch = Go().Child(i);
    auto* set = ch->GetComponent<ArcadeBlockSet>();
    // The plain fallback set is a child as well but has no place in the progression.
    if (!set || set == plain_.Get()) continue;
    set->Init();
    if (set->Weights() <= 0) {
      Helper::LogError("arcade: block set \"" + ch->Name() +
                       "\" has no pieces with a weight above 0; skipped");
      continue;
    }
    sets_.push_back(set);
    // An infinity set is in both lists, so it can appear in the progression and again in the loop.
    if (set->Infinity()) infinity_.push_back(set);
  }
  // The position after sorting decides the role: index 0 is the environment, the rest is gameplay.
  // Sets with equal parsed names keep their child order, and infinity_ is not sorted at all.
  std::stable_sort(sets_.begin(), sets_.end(), [](const auto& a, const auto& b) {
    return Helper::Parse(a->Name()) < Helper::Parse(b->Name());
  });
  if (sets_.size() < 2)
    Helper::LogWarning("arcade: " + std::to_string(sets_.size()) +
                       " usable block sets; the road has no gameplay blocks to progress through");
}

void ArcadeBlockStorage::BuildFromData() {
  const eng::JSONNode data = ResStorage::GetJson(_data);
  // Without usable data the storage goes on with whatever sets the scene already has as children.
  if (!data.IsObject()) {
    Helper::LogError("arcade: no block data in \"" + _data + "\"; the road is plain");
    return;
  }
  for (const eng::JSONNode& entry : data.GetArray("sets").Elements()) {
    const std::string& path = entry.AsString();
    const auto text = eng::Resources::LoadText(path);
    // Missing text becomes an empty node, so a single test below covers both an absent file and a
    // malformed one.
    const eng::JSONNode set = text ? eng::JSONNode::Parse(*text) : eng::JSONNode{};
    if (!set.IsObject()) {
      Helper::LogError("arcade: block set \"" + path + "\" named by \"" + _data +
                       "\" is missing or not a JSON object; skipped");
      continue;
    }
    // The last part of the path serves as the name when none is given: "blocks/3" becomes "3". The
    // name matters because Init sorts by it.
    const std::size_t slash = path.find_last_of('/');
    const std::string name =
        set.GetString("name", slash == std::string::npos ? path : path.substr(slash + 1));
    // Built inactive: the templates must never wake, only their copies do.
    GameObject* holder = GameObject::Create(name, GetGameObject());
    holder->SetActive(false);
    for (const eng::JSONNode& piece : set.GetArray("pieces").Elements()) {
      const std::string& piecePath = piece.AsString();
      GameObject* copy = Helper::Instantiate(piecePath, holder);
      if (!copy || !copy->GetComponent<ArcadeBlockView>()) {
        Helper::LogError("arcade: block set \"" + name + "\" names the piece \"" + piecePath +
                         "\", which is missing or has no ArcadeBlockView; skipped");
        // A piece without the component is already attached to the holder, so it has to be
        // removed.
        if (copy) GameObject::DestroyImmediate(copy);
        continue;
      }
      copy->SetActive(false);
    }
    // Added after the pieces, since the set collects its children only once, and filled in before
    // the holder is activated.
    auto* comp = holder->AddComponent<ArcadeBlockSet>();
    comp->_count = set.GetInt("count", 5);
    comp->_infinity = set.GetBool("infinity", false);
    holder->SetActive(true);
  }
}

// Built on first need and then reused; it is built again if the set has been destroyed.
ArcadeBlockSet* ArcadeBlockStorage::PlainSet() {
  if (ArcadeBlockSet* s = plain_.Get()) return s;
  // A stretch without markers or obstacles: the road goes on when the scene
  // has no environment pieces of its own.
  GameObject* holder = GameObject::Create("plain", GetGameObject());
  holder->SetActive(false);
  GameObject* piece = GameObject::Create("plain_road", holder);
  piece->SetActive(false);
  piece->AddComponent<ArcadeBlockView>();
  auto* set = holder->AddComponent<ArcadeBlockSet>();
  holder->SetActive(true);
  plain_ = set;
  return set;
}

// The first set supplies the environment. The plain set steps in when there are no sets or the
// draw yields nothing.
ArcadeBlockView* ArcadeBlockStorage::Env() {
  Init();
  ArcadeBlockView* b = sets_.empty() ? nullptr : sets_.front()->GetBlock();
  if (!b) b = PlainSet()->GetBlock();
  return b;
}

// curSet_ walks the progression, and -1 marks the looping phase. Starting at curCount_ 0 with a
// Count() of 5, five calls stay in the set and the sixth moves on, drawing from the next set at
// once. After the last set, circle_ goes up and the same call continues into the loop below.
ArcadeBlockView* ArcadeBlockStorage::NextBlock() {
  Init();
  const int count = static_cast<int>(sets_.size());
  if (curSet_ != -1) {
    if (curSet_ >= count) {
      curSet_ = -1;  // no gameplay sets: straight to the looping phase
    } else {
      if (++curCount_ > sets_[static_cast<std::size_t>(curSet_)]->Count()) {
        curCount_ = 0;
        if (++curSet_ >= count) {
          curSet_ = -1;
          LogWrap(++circle_);
        }
      }
      if (curSet_ != -1) return sets_[static_cast<std::size_t>(curSet_)]->GetBlock();
    }
  }
  ++curCount_;
  // With no infinity sets the progression ends in null, so callers must be ready for it.
  if (infinity_.empty()) return nullptr;
  if (curInfSet_ >= static_cast<int>(infinity_.size())) curInfSet_ = 0;
  if (curCount_ > infinity_[static_cast<std::size_t>(curInfSet_)]->Count()) {
    curCount_ = 0;
    // Each full round of the infinity sets raises circle_ again and starts over at the first.
    if (++curInfSet_ >= static_cast<int>(infinity_.size())) {
      curInfSet_ = 0;
      LogWrap(++circle_);
    }
  }
  return infinity_[static_cast<std::size_t>(curInfSet_)]->GetBlock();
}

ArcadeBlockView* ArcadeBlockStorage::GetRandomEnv() {
  ArcadeBlockStorage* s = Instance();
  return s ? s->Env() : nullptr;
}

ArcadeBlockView* ArcadeBlockStorage::GetBlock() {
  ArcadeBlockStorage* s = Instance();
  return s ? s->NextBlock() : nullptr;
}

// Again one copy per call at most, with the environment served first and the infinity sets after
// it. Sets met only in the progression are not prepared here; GetBlock makes their copies when
// needed.
bool ArcadeBlockStorage::WarmUp(int envOnRoad, int blocksOnRoad) {
  ArcadeBlockStorage* s = Instance();
  if (!s) return false;
  s->Init();
  if (!s->sets_.empty() && s->sets_.front()->WarmUp(envOnRoad)) return true;
  for (const auto& r : s->infinity_)
    if (ArcadeBlockSet* set = r.Get(); set && set->WarmUp(blocksOnRoad)) return true;
  return false;
}

void ArcadeBlockStorage::Reset() {
  if (ArcadeBlockStorage* s = Instance()) {
    // Starts at 1 because set 0 is the environment. circle_ and the place in the infinity loop are
    // kept.
    s->curSet_ = 1;
    s->curCount_ = 0;
  }
}

int ArcadeBlockStorage::Circle() {
  ArcadeBlockStorage* s = Instance();
  return s ? s->circle_ : 0;
}

// Forgets the live storage without destroying it; the static calls then answer null, false or 0
// until another storage wakes.
void ArcadeBlockStorage::ResetForTests() {
  Live().Reset();
  ArcadeRandom::Override = nullptr;
}

const eng::ResetEntry kArcadeReset{"run.arcade_blocks", reset_layer::kRun,
                                   &ArcadeBlockStorage::ResetForTests};

void RegisterArcadeBlockComponents() {
  eng::ComponentRegistry::Register<ArcadeBlockView>();
  eng::ComponentRegistry::Register<ArcadeBlockSet>();
  eng::ComponentRegistry::Register<ArcadeBlockStorage>();
}

}  // namespace kelvo

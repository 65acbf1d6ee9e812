/*
 * Builds the SystemUnlock table by copying 19 literal records into rows. Their order is that of
 * the array, not of the unlock levels, so a record inserted in the middle shifts the ones after
 * it.
 */
#include "config/rows/system_unlock.h"
#include "config/world_tables/cells.h"
#include "config/world_tables/world_tables.h"

namespace PlanTable {

namespace {

struct SystemUnlockData {
  const char* name;
  const char* content;
  // The unlock level as a number. The text in unlockDesc states it again, such as 32 beside
  // "等级达到32级后解锁", and nothing here compares the two, so change them together.
  int32_t openCross;
  const char* unlockDesc;
};

// Rows 2 and 3 write "到达" where the others write "达到"; kept as written.
constexpr SystemUnlockData kRows[] = {
    {"邮件系统", "邮箱内有惊喜", 6, "等级达到6级后解锁"},
    {"多人副本", "激情在燃烧，多人副本已经开启（前期地图为安全区域）", 10, "等级到达10级后解锁"},
    {"装备图鉴", "该功能在玩法内，可以收集一些装备获得属性。", 2, "等级到达2级后解锁"},
    {"游戏成就", "你已经渐入佳境，开启了解锁成就之旅（玩法内）", 5, "等级达到5级后解锁"},
    {"任务功能", "每日任务可以获得金币和材料，每周任务获得稀有材料（玩法内）", 7, "等级达到7级后解锁"},
    {"金币抽奖", "你可以把获取到的金币用于抽奖，这个完全看人品，请量力而行。", 32, "等级达到32级后解锁"},
    {"元宝抽奖", "元宝抽奖可以获得更好的装备和材料，助力你快人一步。", 40, "等级达到40级后解锁"},
    {"装备栏强化", "盟重土城的铁匠铺可以强化装备栏属性（换装不消失）快去看看吧", 30, "等级达到30级后解锁"},
    {"聊天", "聊天系统已经开启", 30, "等级达到30级后解锁"},
    {"装备拆解", "将装备拆解为金矿（用于在苍月岛洗装备成色）", 6, "等级达到6级后解锁"},
    {"一键合成", "装备可以一键合成（确保低级图鉴已经完成再使用）", 35, "等级达到35级后解锁"},
    {"沙巴行会", "解锁工会", 35, "等级达到35级后解锁"},
    {"装备合成", "装备可以通过合成炉进行合成", 15, "等级达到15级后解锁"},
    {"交易市场", "玩家可以通过交易市场进行物品交易", 35, "等级达到35级后解锁"},
    {"角色外观", "玩家通过设置进行角色的外观改变", 10, "等级达到10级后解锁"},
    {"排行榜", "玩家的战力等级PK排行", 15, "等级达到15级后解锁"},
    {"传音喊话", "通过世界喊话与公告给全服玩家", 25, "等级达到25级后解锁"},
    {"挖矿", "挖矿获取矿场资源", 30, "等级达到30级后解锁"},
    {"佣兵", "佣兵将是你得力战将，助你破风斩浪", 35, "等级达到35级后解锁"},
};

}  // namespace

void BuildSystemUnlock(TableMap& map) {
  // The texts are assigned directly and not passed through Cells, since they are sentences and not
  // lists of cells.
  AddNumberedRows<SystemUnlock>(map, kRows, [](SystemUnlock& row, const SystemUnlockData& d) {
    row.name = d.name;
    row.Content = d.content;
    row.OpenCross = d.openCross;
    row.UnlockDesc = d.unlockDesc;
  });
}

}  // namespace PlanTable

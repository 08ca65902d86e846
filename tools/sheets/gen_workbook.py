#!/usr/bin/env python3
"""Writes the workbook DataLibrarySheets as CSV files (one per sheet).

The game reads only the CSV files, which are committed; this script keeps their
numbers consistent with each other (prices against income, enemy levels against
gun damage, one quick-buy/air-drop/free-gift row per unit level). Designers may
edit the CSVs directly; re-running the script overwrites them.

    python3 tools/sheets/gen_workbook.py [output dir]
"""
import csv
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "assets", "DataLibrarySheets")

UNITS = 50
PLAYER_LEVELS = 40
CAMPAIGN_LEVELS = 200
ENEMY_LEVELS = 55
BOSS_LEVELS = 25
GUN_IDS = range(0, 52)  # 0 is read by variant C's "id - 1" rows, 51 is the super gun
PET_LEVELS = range(1, 51)

SUFFIX = [(1e3, "K"), (1e6, "M"), (1e9, "B"), (1e12, "T"), (1e15, "P"), (1e18, "E"), (1e21, "Z"), (1e24, "Y")]


def amount(v):
    """Amount text as the merge screen writes and reads it: two decimals, K..Y."""
    if v < 1000:
        return "%.2f" % v
    for i, (scale, s) in enumerate(SUFFIX):
        nxt = SUFFIX[i + 1][0] if i + 1 < len(SUFFIX) else float("inf")
        if v < nxt or i + 1 == len(SUFFIX):
            return "%.2f%s" % (v / scale, s)


def write(name, header, rows):
    path = os.path.join(OUT, name + ".csv")
    with open(path, "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        for r in rows:
            w.writerow(r)


def num(v):
    if isinstance(v, float):
        s = ("%.4f" % v).rstrip("0").rstrip(".")
        return s if s else "0"
    return str(v)


# ---------------------------------------------------------------- weapons
def kind_of(gun_id, variant):
    if variant == "C":
        return "shotgun" if gun_id in (3, 6, 10, 28, 45) else "rifle"
    if gun_id in (8, 16, 23):
        return "shotgun"
    if gun_id == 7:
        return "dual"
    if gun_id in (20, 34, 42, 43, 44, 45):
        return "sniper"
    if gun_id in (41, 49):
        return "grenade"
    if gun_id == 50:
        return "rocket"
    return "rifle"


# magazine, seconds between shots, range, damage factor
KIND = {
    "rifle": (30, 0.12, 80.0, 1.0),
    "dual": (24, 0.15, 60.0, 0.9),
    "shotgun": (8, 0.8, 40.0, 2.2),
    "sniper": (5, 1.2, 150.0, 3.5),
    "grenade": (6, 1.0, 90.0, 3.0),
    "rocket": (3, 1.5, 120.0, 5.0),
}
KIND_NAME = {
    ("rifle", "EN"): "Rifle", ("rifle", "CH"): "步枪",
    ("dual", "EN"): "Dual Pistols", ("dual", "CH"): "双枪",
    ("shotgun", "EN"): "Shotgun", ("shotgun", "CH"): "霰弹枪",
    ("sniper", "EN"): "Sniper", ("sniper", "CH"): "狙击枪",
    ("grenade", "EN"): "Grenade Launcher", ("grenade", "CH"): "榴弹枪",
    ("rocket", "EN"): "Rocket Launcher", ("rocket", "CH"): "火箭筒",
}
SERIES = {"A": ("Falcon", "猎鹰"), "C": ("Viper", "毒蛇")}


def gun_attack(gun_id):
    return 10.0 * math.pow(1.12, max(gun_id, 1) - 1)


def gun_rows(variant):
    rows = []
    for g in GUN_IDS:
        k = kind_of(g, variant)
        mag, speed, rng, fac = KIND[k]
        if g == 51:
            rows.append([g, "Super Gun", num(round(gun_attack(50) * 3, 1)), mag, num(speed), num(rng)])
            continue
        rows.append([g, "%s %s %d" % (SERIES[variant][0], KIND_NAME[(k, "EN")], g),
                     num(round(gun_attack(g) * fac, 1)), mag, num(speed), num(rng)])
    return rows


GUN_HEADER = ["Id", "Name", "Attack", "BulletCount", "Speed", "Range"]
write("GunTypePool3", GUN_HEADER, gun_rows("A"))
write("GunTypePool2", GUN_HEADER, gun_rows("C"))
write("GunTypePool", GUN_HEADER,
      [[p, "Wolf %d" % p, num(round(15.0 * math.pow(1.11, p - 1), 1)), 0, num(0.5), num(3.0)] for p in PET_LEVELS])

# ---------------------------------------------------------------- enemies
LETTERS = [
    # letter, behaviour class, speed, spawn points, atkFac, hpFac, atkSpanFac
    ("A", "Normal_Walk_Zombie", 1.0, "0", 1.0, 1.0, 1.0),
    ("B", "Normal_Run_Zombie", 2.0, "0", 1.0, 0.8, 0.9),
    ("C", "Crawl_Normal_Zombie", 0.8, "1,2,3", 0.8, 0.9, 1.1),
    ("D", "Crawl_Run_Zombie", 1.6, "1,2,3", 0.9, 0.8, 1.0),
    ("E", "Shield_Zombie", 0.9, "0", 1.2, 1.6, 1.2),
    ("F", "FallZombie", 1.2, "4,5", 1.1, 1.1, 1.0),
    ("G", "Normal_Run_Zombie", 3.0, "0", 0.8, 0.7, 0.7),   # wolf: its own template
    ("H", "FlyZombie", 2.5, "0", 0.7, 0.6, 0.8),           # bat: its own template
    ("I", "Normal_Walk_Zombie", 1.2, "1,2,3", 1.3, 1.5, 1.3),  # spider: its own template
    ("J", "JumpZombie", 1.8, "4,5", 1.1, 1.0, 1.0),
    ("K", "FlyZombie", 1.5, "4,5", 1.0, 0.9, 1.0),
]
write("zombieTypePool", ["id", "type", "speed", "name", "distance", "atkFac", "hpFac", "atkSpanFac"],
      [[i + 1, t, num(s), l, d, num(a), num(h), num(sp)] for i, (l, t, s, d, a, h, sp) in enumerate(LETTERS)])


def band_color(level):
    if level == 1000:
        return "gold"
    for top, c in ((3, "white"), (6, "green"), (9, "blue"), (12, "purple"), (55, "orange")):
        if level <= top:
            return c
    return "red"


def zombie_hp(level):
    return 30.0 * math.pow(1.1, level - 1)


def zombie_atk(level):
    return 2.0 + level * 0.3


zl = [[l, band_color(l), num(round(zombie_hp(l), 1)), num(round(zombie_atk(l), 1)), num(1.0), num(2.0)]
      for l in range(1, ENEMY_LEVELS + 1)]
zl.append([1000, band_color(1000), num(round(zombie_hp(12), 1)), num(1.0), num(1.1), num(3.0)])
LEVEL_HEADER = ["level", "color", "hp", "atk", "scale", "atkspan"]
write("zombieLevelPool", LEVEL_HEADER, zl)


write("GameSettingPool", ["timeSpan1", "timeSpan2", "timeSpan3", "m_shield", "m_bat", "m_wolf"],
      [[num(1.0), num(3.0), num(5.0), num(0.5), num(0.6), num(0.3)],
       [num(2.0), num(3.0), num(5.0), num(0.5), num(0.6), num(0.3)]])


# ---------------------------------------------------------------- campaign
def letters_at(n):
    """Enemy letters a campaign level draws from, by the level where each appears."""
    intro = [("A", 1), ("B", 2), ("C", 5), ("E", 8), ("D", 12), ("H", 15), ("F", 20), ("J", 22),
             ("I", 25), ("G", 30), ("K", 35)]
    return [l for l, at in intro if n >= at]


def enemy_level(n):
    return max(1, min(ENEMY_LEVELS, 1 + (n - 1) * (ENEMY_LEVELS - 1) // (CAMPAIGN_LEVELS - 1)))


def level_string(n, group):
    avail = letters_at(n)
    # Each group favours a different slice of the letters; the newest letter is rarer.
    # The window moves with the level, so every letter met so far keeps coming back.
    start = (n + group * 3) % len(avail)
    picks = [avail[(start + i) % len(avail)] for i in range(min(len(avail), 4))]
    base = enemy_level(n)
    weights = [4, 3, 2, 1][:len(picks)]
    total = float(sum(weights))
    acc, items = 0.0, []
    for i, (letter, w) in enumerate(zip(picks, weights)):
        acc += w / total
        lvl = min(ENEMY_LEVELS, base + (1 if (i == 0 and group == 2 and n > 3) else 0))
        thr = "1" if i == len(picks) - 1 else ("%.2f" % acc)
        items.append("%s%d,%s" % (letter, lvl, thr))
    return "[" + "/".join(items) + "]"


# Boss b comes at campaign level 10 b: twelve times the health of that level's enemies.
write("BossLevelPool", LEVEL_HEADER,
      [[b, band_color(b), num(round(zombie_hp(enemy_level(10 * b)) * 12, 1)),
        num(round(zombie_atk(enemy_level(10 * b)) * 3, 1)), num(1.6), num(2.5)]
       for b in range(1, BOSS_LEVELS + 1)])

rows = []
for n in range(1, CAMPAIGN_LEVELS + 1):
    waves = min(5, 1 + n // 15)
    boss = n % 10 == 0
    counts = []
    for g in range(3):
        c = 5 + n // 3 + g * 2
        if boss:
            c = max(waves, c * 2 // 3)  # the boss comes on top of these
        counts.append(max(waves, c))
    minlevel = max(1, (n - 5) // 4)
    rows.append([n, waves, "boss" if boss else "", 50 + n * 10] + counts +
                [level_string(n, g) for g in range(3)] + [minlevel])
write("gameLevelPool", ["level", "wave", "gun", "coins", "group_num_1", "group_num_2", "group_num_3",
                        "group_data_1", "group_data_2", "group_data_3", "minlevel"], rows)


# ---------------------------------------------------------------- merge tables
def unit_profit(level):
    return 2.0 * math.pow(2.15, level - 1)


def unit_price(level):
    return 100.0 * math.pow(2.45, level - 1)


def merge_exp(level):
    return int(round(4 * math.pow(1.3, level - 1)))


def unit_name(level, variant, lang):
    k = kind_of(level, variant)
    series = SERIES[variant][0 if lang == "EN" else 1]
    if lang == "EN":
        return "%s %s Lv.%d" % (series, KIND_NAME[(k, "EN")], level)
    return "%s%s %d级" % (series, KIND_NAME[(k, "CH")], level)


def unit_desc(level, lang):
    p = amount(unit_profit(level))
    return ("Earns %s coins per second" % p) if lang == "EN" else ("每秒产出%s金币" % p)


def merge_sheets(variant, lang):
    sfx = variant + lang
    model = "ComResources/New3DItemCaiZhi2/" if variant == "A" else "ComResources/New3DItemCaiZhi/"
    write("BowsPool" + sfx,
          ["gun_level", "name", "description", "icon", "display_prefab", "revenue_cycle", "profit_per_sec",
           "cycle_revenue", "merge_exp", "gun_price", "plane_price_coefficient", "diamond_price",
           "AD_reward_diamond"],
          [[l, unit_name(l, variant, lang), unit_desc(l, lang), "Unit", model + str(l), num(5.0),
            num(round(unit_profit(l), 2)), num(round(unit_profit(l) * 5, 2)), merge_exp(l),
            amount(unit_price(l)), num(1.18 if l < 20 else 1.15), 10 + 5 * l, 5 + 5 * (l // 5)]
           for l in range(1, UNITS + 1)])

    write("SignInPool" + sfx, ["check_in_days", "reward_diamond"],
          [[d, r] for d, r in zip(range(1, 8), [10, 20, 30, 40, 50, 60, 100])])

    def drop(lo_off, hi_off, weight):
        return [[m, max(1, m - lo_off), weight, max(1, m - hi_off)] for m in range(1, UNITS + 1)]

    drop_header = ["gun_level", "random_level_01", "random_weight_01", "random_level_02"]
    write("AirDropPool" + sfx, drop_header, drop(3, 2, 70))
    write("FreeGiftPool" + sfx, drop_header, drop(5, 4, 60))

    cards = []
    income = [10, 20, 30, 50, 70, 100, 130, 160, 200]
    for i, b in enumerate(income):
        name = ("Income Card Lv.%d" % (i + 1)) if lang == "EN" else ("收益卡%d级" % (i + 1))
        eff = ("Income +%d%%" % b) if lang == "EN" else ("收益增加%d%%" % b)
        cards.append([len(cards), name, eff, amount(5e3 * math.pow(30, i)), 1, b])
    discount = [2, 4, 6, 8, 10, 12, 15]
    for i, d in enumerate(discount):
        # The merge controller finds a discount card by the one digit in its name.
        name = ("Discount Card %d" % (i + 1)) if lang == "EN" else ("折扣卡%d" % (i + 1))
        eff = ("Prices -%d%%" % d) if lang == "EN" else ("价格降低%d%%" % d)
        cards.append([len(cards), name, eff, amount(2e4 * math.pow(40, i)), 2, d])
    write("BuffCardPool" + sfx, ["id", "name", "effect", "coin_price", "card1", "discount"], cards)

    qb = []
    for m in range(1, UNITS + 1):
        q = 1 if m <= 5 else m - 4
        coins = sorted({max(1, q - i) for i in range(4)}, reverse=True)
        dia = sorted({max(1, m - 2), max(1, m - 1)})
        # The advert offer is the best unit offered for coins: the store scrolls it to the top.
        qb.append([m, "/".join(map(str, dia)), "/".join(map(str, coins)), q])
    write("QuickBuyPool" + sfx, ["gun_level", "diamond_buy", "coin_buy", "AD_gift"], qb)

    items = [("4 hours of income", "4小时收益", 20), ("24 hours of income", "24小时收益", 90),
             ("48 hours of income", "48小时收益", 160)]
    write("TimeItemPool" + sfx, ["id", "item", "diamond_price"],
          [[i + 1, en if lang == "EN" else ch, d] for i, (en, ch, d) in enumerate(items)])

    wheel = [("Double speed", "双倍速度", 25), ("4h income", "4小时收益", 20), ("4 units", "4个单位", 20),
             ("20 diamonds", "20钻石", 10), ("Income boost", "收益提升", 20), ("24h income", "24小时收益", 5)]
    write("LuckyWheelPool" + sfx, ["id", "prize", "probability"],
          [[i + 1, en if lang == "EN" else ch, p] for i, (en, ch, p) in enumerate(wheel)])

    ach = []
    # Counters exist for unit levels 1..46, so every achievement names one of them.
    targets = [(l, 3 if l < 10 else (2 if l < 30 else 1)) for l in range(2, 47)] + [(10, 10)]
    for i, (lvl, goal) in enumerate(targets):
        if lang == "EN":
            desc, name = "Merge %d unit(s) of level %d" % (goal, lvl), "Gunsmith %d" % (i + 1)
        else:
            desc, name = "合成%d个%d级单位" % (goal, lvl), "枪匠%d" % (i + 1)
        ach.append([i + 1, desc, lvl, 10 + lvl * 2, name, goal, 1 + min(4, lvl // 10)])
    write("AchievementPool" + sfx,
          ["id", "effort_desc", "accept_gun_level", "diamond", "effort_name", "getNum", "starNum"], ach)

    write("FreeLevelUpPool" + sfx, ["minus_level", "freelevelup_chance", "plus_level"],
          [[0, 5, 1], [1, 8, 2], [2, 10, 2], [3, 12, 3]])

    pl = []
    for l in range(1, PLAYER_LEVELS + 1):
        reward = amount(1000 * math.pow(2.4, l - 1))
        pl.append([l, int(round(30 * math.pow(1.32, l - 1))), min(12, l + 3), reward, 10 + 5 * (l // 5)])
    write("PlayerLevelData" + sfx, ["user_level", "level_up_exp", "max_space", "level_up_reward",
                                    "reward_diamond"], pl)

    missions = [("Watch 3 videos", "观看3次视频", 1, 3, 20), ("Merge 5 times", "合成5次", 1, 5, 20)]
    write("DailyMissionPool" + sfx, ["id", "task_desc", "accept_user_level", "award", "diamond"],
          [[i + 1, en if lang == "EN" else ch, u, a, d] for i, (en, ch, u, a, d) in enumerate(missions)])

    write("OfflineIncomePool" + sfx, ["id", "min_time", "max_time", "revenue_multiple"],
          [[1, 0, 7200, 100], [2, 7200, 28800, 50], [3, 28800, 86401, 25]])

    gifts = [("Gun", 2), ("Gold", 10), ("Diamond", 10), ("Gun", 3), ("Gold", 30), ("Diamond", 20), ("Gun", 4)]
    write("DailyADPool" + sfx, ["id", "item", "number"], [[i + 1, it, n] for i, (it, n) in enumerate(gifts)])


for variant in ("A", "C"):
    for lang in ("CH", "EN"):
        merge_sheets(variant, lang)

write("AirDropContentPool", ["bonusplane_maxlevel", "random_weight_02", "incomeTime", "cooldownTime"],
      [[l, 50, 60 * l, 300] for l in range(1, PLAYER_LEVELS + 1)])
write("SpeedTimePool", ["speed_up_min_time", "speed_up_max_time", "diamond_price", "free_time", "multiple"],
      [[0, 150, 5, 150, 2], [150, 600, 10, 150, 2], [600, 1800, 20, 150, 2]])

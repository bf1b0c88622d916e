#include "server/common/EmojiCatalog.h"

namespace server {

std::optional<EmojiPrice> EmojiCatalog::find(std::string_view prefabId) {
    auto st = db_.prepare("SELECT prefab_id, pay_type, amount FROM emojis WHERE prefab_id = ?");
    if (!st) return std::nullopt;
    st->bind(1, prefabId);
    if (st->step() != Statement::Step::Row) return std::nullopt;
    EmojiPrice price{st->text(0), static_cast<PayType>(st->int64(1)), st->int64(2)};
    st->reset();
    return price;
}

void EmojiCatalog::seedDefaults() {
    auto count = db_.prepare("SELECT COUNT(*) FROM emojis");
    if (!count || count->step() != Statement::Step::Row || count->int64(0) > 0) return;
    count->reset();
    struct Seed {
        const char* prefab;
        const char* name;
        PayType pay;
        double amount;
    };
    // The emoji pictures of the content catalogue, by their keys.
    const Seed seeds[] = {
        {"Emoji/2", "Smile", PayType::ADS, 0},      {"Emoji/10", "Thumbs up", PayType::ADS, 0},
        {"Emoji/1", "Laugh", PayType::COIN, 10},    {"Emoji/4", "Cool", PayType::COIN, 10},
        {"Emoji/5", "Wink", PayType::COIN, 10},     {"Emoji/8", "Wow", PayType::COIN, 10},
        {"Emoji/9", "Thinking", PayType::COIN, 10}, {"Emoji/6", "Cry", PayType::COIN, 10},
        {"Emoji/7", "Angry", PayType::COIN, 10},    {"Emoji/3", "Love", PayType::COIN, 20},
        {"Emoji/12", "Party", PayType::DIAMOND, 1}, {"Emoji/11", "Heart", PayType::DIAMOND, 2},
    };
    auto st =
        db_.prepare("INSERT INTO emojis (prefab_id, name, pay_type, amount) VALUES (?,?,?,?)");
    if (!st) return;
    for (const auto& s : seeds) {
        st->bind(1, s.prefab).bind(2, s.name).bind(3, static_cast<int>(s.pay));
        st->bind(4, moneyFromUnits(s.amount));
        (void)st->run();
    }
}

}  // namespace server

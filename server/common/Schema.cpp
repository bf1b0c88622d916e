#include "server/common/Schema.h"

namespace server {

// Amounts are stored as whole hundredths (integers) so that sums stay exact.
const std::vector<const char*>& schemaMigrations() {
    static const std::vector<const char*> steps = {
        R"sql(
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    user_name TEXT NOT NULL UNIQUE COLLATE NOCASE,
    email TEXT NOT NULL DEFAULT '',
    full_name TEXT NOT NULL DEFAULT '',
    image TEXT NOT NULL DEFAULT '',
    device_id TEXT NOT NULL DEFAULT '',
    reffer_id TEXT NOT NULL DEFAULT '',
    agent_id TEXT NOT NULL DEFAULT '',
    password_hash TEXT NOT NULL DEFAULT '',
    bot INTEGER NOT NULL DEFAULT 0,
    staff INTEGER NOT NULL DEFAULT 0,
    blocked INTEGER NOT NULL DEFAULT 0,
    chips INTEGER NOT NULL DEFAULT 0,
    deposit INTEGER NOT NULL DEFAULT 0,
    cash INTEGER NOT NULL DEFAULT 0,
    diamond INTEGER NOT NULL DEFAULT 0,
    referral INTEGER NOT NULL DEFAULT 0,
    bonus_day INTEGER NOT NULL DEFAULT 0,
    bonus_last_claim INTEGER NOT NULL DEFAULT -1,
    created_at INTEGER NOT NULL
);
CREATE TABLE tokens (
    token_hash TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    created_at INTEGER NOT NULL,
    revoked INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX tokens_user ON tokens(user_id);
CREATE TABLE games (
    id INTEGER PRIMARY KEY,
    game_type INTEGER NOT NULL,
    game_name TEXT NOT NULL,
    game_sub_type INTEGER NOT NULL,
    min_amount INTEGER NOT NULL,
    max_amount INTEGER NOT NULL,
    win_amount INTEGER NOT NULL,
    min_player INTEGER NOT NULL,
    max_player INTEGER NOT NULL,
    active INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE ledger (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    account TEXT NOT NULL,
    amount INTEGER NOT NULL,
    balance_after INTEGER NOT NULL,
    reason TEXT NOT NULL,
    reference TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL
);
CREATE INDEX ledger_user ON ledger(user_id);
CREATE TABLE support_messages (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    from_support INTEGER NOT NULL,
    message TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    is_read INTEGER NOT NULL DEFAULT 0,
    delivered INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX support_user ON support_messages(user_id);
CREATE TABLE emojis (
    id INTEGER PRIMARY KEY,
    prefab_id TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    pay_type INTEGER NOT NULL,
    amount INTEGER NOT NULL
);
)sql",
        // Web server: shop items and their purchases, promotions, push
        // tokens and install reports.
        R"sql(
CREATE TABLE inventory (
    id INTEGER PRIMARY KEY,
    type INTEGER NOT NULL,
    pay_type INTEGER NOT NULL,
    name TEXT NOT NULL,
    amount INTEGER NOT NULL,
    prefab_id TEXT NOT NULL,
    image TEXT NOT NULL DEFAULT '',
    expire_days INTEGER NOT NULL DEFAULT 0,
    min_version REAL NOT NULL DEFAULT 0,
    max_version REAL NOT NULL DEFAULT 0,
    active INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE inventory_purchases (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    inventory_id INTEGER NOT NULL REFERENCES inventory(id),
    expire_at INTEGER NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX inventory_purchases_user ON inventory_purchases(user_id);
CREATE TABLE promotions (
    id INTEGER PRIMARY KEY,
    kind INTEGER NOT NULL,
    data TEXT NOT NULL DEFAULT '',
    img TEXT NOT NULL DEFAULT '',
    pop_img TEXT NOT NULL DEFAULT '',
    action INTEGER NOT NULL,
    active INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE push_tokens (
    user_name TEXT PRIMARY KEY COLLATE NOCASE,
    token TEXT NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE TABLE install_reports (
    id INTEGER PRIMARY KEY,
    device_id TEXT NOT NULL,
    report TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
)sql",
        // Game server: the running matches, so that they outlive a restart,
        // and the number of the last room, so that no room name comes twice.
        // Fees and refunds name their room, and the last number starts past
        // every room an older server named in the ledger ("room-<game>-<n>").
        R"sql(
CREATE TABLE open_matches (
    room_name TEXT PRIMARY KEY,
    snapshot TEXT NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE TABLE room_counter (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    last INTEGER NOT NULL
);
INSERT INTO room_counter (id, last)
SELECT 1, COALESCE(MAX(CAST(substr(substr(reference, 6), instr(substr(reference, 6), '-') + 1)
                            AS INTEGER)), 0)
FROM ledger WHERE reference LIKE 'room-%-%';
CREATE INDEX ledger_reference ON ledger(reference);
)sql",
        // Game server: the events of the matches in play, stored as they
        // come, and the record of every finished match with the people in it.
        R"sql(
CREATE TABLE match_events (
    id INTEGER PRIMARY KEY,
    room_name TEXT NOT NULL,
    line TEXT NOT NULL
);
CREATE INDEX match_events_room ON match_events(room_name);
CREATE TABLE match_records (
    room_name TEXT PRIMARY KEY,
    game_id INTEGER NOT NULL,
    ended_at INTEGER NOT NULL,
    record TEXT NOT NULL
);
CREATE INDEX match_records_ended ON match_records(ended_at);
CREATE TABLE match_record_players (
    user_id INTEGER NOT NULL,
    room_name TEXT NOT NULL,
    ended_at INTEGER NOT NULL,
    PRIMARY KEY (user_id, room_name)
);
CREATE INDEX match_record_players_recent ON match_record_players(user_id, ended_at);
)sql",
        // Accounts: contact details and their confirmation, deletion (kept
        // restorable for a while, then anonymised), the moment a token was
        // revoked (so a game server can end that session), social sign-in
        // identities and the nonces of the ID tokens already used; the
        // one-time codes of contact verification and the outbox that stands
        // in for the mail and SMS gateways; the local identity provider's
        // people, authorization codes and access tokens.
        R"sql(
ALTER TABLE users ADD COLUMN mobile_no TEXT NOT NULL DEFAULT '';
ALTER TABLE users ADD COLUMN email_verify INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN mobile_verify INTEGER NOT NULL DEFAULT 0;
ALTER TABLE users ADD COLUMN deleted_at INTEGER;
ALTER TABLE users ADD COLUMN anonymised INTEGER NOT NULL DEFAULT 0;
CREATE INDEX users_deleted ON users(deleted_at) WHERE deleted_at IS NOT NULL;
ALTER TABLE tokens ADD COLUMN revoked_at INTEGER NOT NULL DEFAULT 0;
CREATE INDEX tokens_revoked_at ON tokens(revoked_at) WHERE revoked_at > 0;
CREATE TABLE social_logins (
    provider TEXT NOT NULL,
    subject TEXT NOT NULL,
    user_id INTEGER NOT NULL REFERENCES users(id),
    created_at INTEGER NOT NULL,
    PRIMARY KEY (provider, subject)
);
CREATE INDEX social_logins_user ON social_logins(user_id);
CREATE TABLE id_token_nonces (
    nonce_hash TEXT PRIMARY KEY,
    expires_at INTEGER NOT NULL
);
CREATE TABLE otp_codes (
    user_id INTEGER NOT NULL REFERENCES users(id),
    channel TEXT NOT NULL,
    address TEXT NOT NULL,
    reference TEXT NOT NULL,
    code_hash TEXT NOT NULL,
    sent_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL,
    wrong_tries INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (user_id, channel)
);
CREATE TABLE outbox (
    id INTEGER PRIMARY KEY,
    channel TEXT NOT NULL,
    recipient TEXT NOT NULL COLLATE NOCASE,
    subject TEXT NOT NULL,
    body TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX outbox_recipient ON outbox(recipient);
CREATE TABLE idp_identities (
    subject TEXT PRIMARY KEY,
    first_name TEXT NOT NULL,
    last_name TEXT NOT NULL,
    email TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE idp_codes (
    code_hash TEXT PRIMARY KEY,
    client_id TEXT NOT NULL,
    redirect_uri TEXT NOT NULL,
    challenge TEXT NOT NULL,
    nonce TEXT NOT NULL,
    scope TEXT NOT NULL,
    subject TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
CREATE TABLE idp_access_tokens (
    token_hash TEXT PRIMARY KEY,
    subject TEXT NOT NULL,
    client_id TEXT NOT NULL,
    expires_at INTEGER NOT NULL
);
)sql",
        // Web server: the house ad network's impressions, the rewards paid
        // for them (one per impression and kind: the tokens are spent once)
        // and each player's free-coins ladder and doubled daily bonus.
        R"sql(
CREATE TABLE ad_impressions (
    id TEXT PRIMARY KEY,
    format TEXT NOT NULL,
    creative TEXT NOT NULL,
    served_at INTEGER NOT NULL,
    duration_ms INTEGER NOT NULL,
    completed_at INTEGER NOT NULL DEFAULT -1
);
CREATE INDEX ad_impressions_served ON ad_impressions(served_at);
CREATE TABLE ad_reward_claims (
    impression_id TEXT NOT NULL,
    kind INTEGER NOT NULL,
    user_id INTEGER NOT NULL REFERENCES users(id),
    family INTEGER NOT NULL,
    base INTEGER NOT NULL,
    amount INTEGER NOT NULL,
    created_at INTEGER NOT NULL,
    PRIMARY KEY (impression_id, kind)
);
CREATE TABLE ad_reward_state (
    user_id INTEGER PRIMARY KEY REFERENCES users(id),
    hourly_used INTEGER NOT NULL DEFAULT 0,
    hourly_window_start INTEGER NOT NULL DEFAULT 0,
    double_day INTEGER NOT NULL DEFAULT -1
);
)sql",
        // Web server: the push channel's devices, the topics they follow and
        // the messages sent to them, numbered in sending order.
        R"sql(
CREATE TABLE push_devices (
    token_hash TEXT PRIMARY KEY,
    created_at INTEGER NOT NULL
);
CREATE TABLE push_subscriptions (
    token_hash TEXT NOT NULL,
    topic TEXT NOT NULL,
    PRIMARY KEY (token_hash, topic)
);
CREATE TABLE push_messages (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    topic TEXT NOT NULL DEFAULT '',
    token_hash TEXT NOT NULL DEFAULT '',
    payload TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
)sql",
        // Game server, several processes over one database: the process that
        // owns each running match (empty: written by a server without an id),
        // the room each person sits in, and where each process is reached.
        R"sql(
ALTER TABLE open_matches ADD COLUMN owner TEXT NOT NULL DEFAULT '';
CREATE TABLE match_seats (
    user_id INTEGER NOT NULL,
    room_name TEXT NOT NULL,
    PRIMARY KEY (user_id)
);
CREATE INDEX match_seats_room ON match_seats(room_name);
CREATE TABLE game_servers (
    server_id TEXT PRIMARY KEY,
    host TEXT NOT NULL,
    tcp_port INTEGER NOT NULL,
    ws_port INTEGER NOT NULL,
    started_at INTEGER NOT NULL
);
)sql",
        // Web server: when each push device was last heard from, so that
        // devices gone quiet for long can be forgotten.
        R"sql(
ALTER TABLE push_devices ADD COLUMN seen_at INTEGER NOT NULL DEFAULT 0;
UPDATE push_devices SET seen_at = created_at;
CREATE INDEX push_devices_seen ON push_devices (seen_at);
)sql",
        // The first standard emojis named pictures that never existed; the
        // emoji table is filled again with the content's emoji set when it
        // is left empty.
        R"sql(
DELETE FROM emojis WHERE prefab_id IN
    ('Emoji/Smile', 'Emoji/Laugh', 'Emoji/Angry', 'Emoji/Kiss', 'Emoji/Crown', 'Emoji/Rose');
)sql",
        // Web server: the chip and diamond packs sold through the app store,
        // the store receipts already credited (an order id counts once), and
        // the players whose balance the web server changed, for the game
        // server to send a fresh profile.
        R"sql(
CREATE TABLE shop_packs (
    id INTEGER PRIMARY KEY,
    kind INTEGER NOT NULL,
    platform TEXT NOT NULL COLLATE NOCASE,
    product_id TEXT NOT NULL,
    amount INTEGER NOT NULL,
    price INTEGER NOT NULL,
    mrp INTEGER NOT NULL DEFAULT 0,
    active INTEGER NOT NULL DEFAULT 1,
    UNIQUE (platform, product_id)
);
CREATE TABLE store_receipts (
    order_id TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    pack_id INTEGER NOT NULL REFERENCES shop_packs(id),
    product_id TEXT NOT NULL,
    price INTEGER NOT NULL,
    purchase_time INTEGER NOT NULL,
    credited_at INTEGER NOT NULL
);
CREATE TABLE profile_notices (
    user_id INTEGER PRIMARY KEY REFERENCES users(id),
    created_at INTEGER NOT NULL
);
)sql",
        // Money in and out: deposit orders of the payment page, withdrawal
        // requests with the winnings they hold, and the KYC records (their
        // photos are files outside the public upload folder); the profile
        // refreshes they ask of the game server go through profile_notices.
        R"sql(
ALTER TABLE users ADD COLUMN held INTEGER NOT NULL DEFAULT 0;
CREATE TABLE deposit_orders (
    id TEXT PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    amount INTEGER NOT NULL,
    status TEXT NOT NULL,
    bank_key TEXT NOT NULL,
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE INDEX deposit_orders_user ON deposit_orders(user_id);
CREATE TABLE withdrawals (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    amount INTEGER NOT NULL,
    status TEXT NOT NULL,
    remark TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE INDEX withdrawals_user ON withdrawals(user_id);
CREATE TABLE kyc_documents (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id),
    kind TEXT NOT NULL,
    fields TEXT NOT NULL,
    image_file TEXT NOT NULL DEFAULT '',
    status INTEGER NOT NULL DEFAULT 0,
    remark TEXT NOT NULL DEFAULT '',
    updated_at INTEGER NOT NULL,
    UNIQUE (user_id, kind)
);
)sql",
    };
    return steps;
}

}  // namespace server

// The storage scenario: what a signed-in application keeps in the browser. The page first reads
// everything earlier visits left (cookies, localStorage, IndexedDB), then stores one item of each
// kind under the tag of its own address (?tag=...), reads them back, and reports both lists.
const DATABASE = "kestrona-e2e";
const STORE = "items";

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(DATABASE, 1);
    request.onupgradeneeded = () => request.result.createObjectStore(STORE);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function finished(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = resolve;
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error);
  });
}

async function indexedKeys(database) {
  const transaction = database.transaction(STORE, "readonly");
  const request = transaction.objectStore(STORE).getAllKeys();
  await finished(transaction);
  return request.result.map(String).sort();
}

function cookieNames() {
  return document.cookie.split(";").map((part) => part.trim().split("=")[0]).filter((name) => name).sort();
}

function localKeys() {
  return Object.keys(localStorage).sort();
}

async function visit() {
  const tag = new URLSearchParams(location.search).get("tag") || "untagged";
  const facts = {event: "stored", tag};
  try {
    const database = await openDatabase();
    facts.before = {cookies: cookieNames(), local: localKeys(), indexed: await indexedKeys(database)};
    document.cookie = `c-${tag}=1; Max-Age=2592000; Path=/; Secure; SameSite=Lax`;
    localStorage.setItem(`l-${tag}`, "1");
    const transaction = database.transaction(STORE, "readwrite");
    transaction.objectStore(STORE).put("1", `i-${tag}`);
    await finished(transaction);
    facts.after = {cookies: cookieNames(), local: localKeys(), indexed: await indexedKeys(database)};
    database.close();
  } catch (error) {
    facts.error = String(error);
  }
  await Scenario.report(facts);
}

Scenario.loaded().then(visit);

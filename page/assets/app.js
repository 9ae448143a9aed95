// The site page: the buses and their controllers, the plan of an image, the updates and what
// they came to, drawn from the program's events. It holds no rule of the program's own: the
// program scans, plans and updates, and refuses what does not fit, saying why.
import { pageTexts } from "/texts.js";
import { Refused, getJson, postJson, postBytes, getBlob } from "/api.js";

const largestImage = 16 * 1024 * 1024;
const keptLines = 1000;

const page = {
  language: "en",
  catalogue: null,  // the window's captions and questions, both languages
  buses: [],        // as the program's view has them
  pace: [],         // per bus: where the transfer under way started, for its rate
  plan: null,       // the last plan's rows
  chosen: new Set(),  // "bus:serial" of the plan's ticked rows
  image: null,      // the chosen file, planned again when the downgrade box changes
  sort: { key: "bus", down: false },
};

const $ = (id) => document.getElementById(id);

function text(key, ...values) {
  const table = pageTexts[page.language] || pageTexts.en;
  const template = table[key] ?? pageTexts.en[key] ?? key;
  return template.replace(/\{(\d)\}/g, (_, n) => String(values[Number(n)]));
}

function caption(control) {
  return page.catalogue?.[page.language]?.captions?.[control] ?? "";
}

function cell(row, content, className) {
  const td = row.insertCell();
  if (content instanceof Node) td.append(content);
  else td.textContent = content ?? "";
  if (className) td.className = className;
  return td;
}

function busName(index) {
  const bus = page.buses[index];
  return bus ? (bus.label ?? bus.port) : String(index);
}

// Every failure reaches the technician with the reason the program gave.
function showFailure(what, error) {
  const box = $("failure");
  const reason = error instanceof Refused
    ? `${error.status} – ${error.message}${error.detail ? "\n" + error.detail : ""}`
    : String(error.message || error);
  box.textContent = text("failure", what, reason);
  box.hidden = false;
}

function clearFailure() {
  $("failure").hidden = true;
}

async function attempt(what, action) {
  clearFailure();
  try {
    return await action();
  } catch (error) {
    showFailure(what, error);
    return undefined;
  }
}

// --- Texts ---------------------------------------------------------------------------------

function applyTexts() {
  document.documentElement.lang = page.language;
  for (const element of document.querySelectorAll("[data-text]")) element.textContent = text(element.dataset.text);
  for (const element of document.querySelectorAll("[data-caption]")) {
    const label = caption(element.dataset.caption);
    if (label) element.textContent = label;
  }
  for (const element of document.querySelectorAll("[data-placeholder]")) element.placeholder = text(element.dataset.placeholder);
  const title = caption("TfmMain") || "Trovex update";
  $("title").textContent = title;
  document.title = title;
  $("lang-en").classList.toggle("chosen", page.language === "en");
  $("lang-ru").classList.toggle("chosen", page.language === "ru");
  renderAll();
}

// --- Progress ------------------------------------------------------------------------------

function clock(seconds) {
  const whole = Math.max(0, Math.round(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

// The transfer's rate and time left, from where it started on the bus's own clock.
function paceOf(index, progress) {
  let start = page.pace[index];
  if (!start || start.serial !== progress.serial || start.position !== progress.position || progress.done < start.done) {
    start = { serial: progress.serial, position: progress.position, done: progress.done, seconds: progress.seconds };
    page.pace[index] = start;
  }
  const elapsed = progress.seconds - start.seconds;
  if (elapsed <= 0 || progress.done <= start.done) return "";
  const rate = (progress.done - start.done) / elapsed;
  const left = (progress.total - progress.done) / rate;
  const parts = [text("rate", (rate / 1024).toFixed(1))];
  if (progress.done < progress.total) parts.push(text("left", clock(left)));
  return parts.join(", ");
}

function percentOf(progress) {
  return progress.total ? Math.floor((100 * progress.done) / progress.total) : 0;
}

function progressBar(value, max) {
  const bar = document.createElement("progress");
  bar.max = max;
  bar.value = value;
  return bar;
}

function activityText(activity) {
  if (activity.phase === "seeking") return text("seeking", activity.done, activity.total);
  const phase = text(activity.phase);
  return activity.text ? `${phase}: ${activity.text}` : phase;
}

function busProgress(index) {
  const bus = page.buses[index];
  const box = document.createElement("div");
  const activity = bus.activity;
  if (activity.phase === "seeking" && activity.total) box.append(progressBar(activity.done, activity.total));
  if (activity.phase === "updating" && bus.progress) {
    const p = bus.progress;
    // The bus as a whole: the controllers before this one, and this one's share.
    box.append(progressBar((p.position - 1) + (p.total ? p.done / p.total : 0), p.count || 1));
    const line = document.createElement("span");
    const pace = paceOf(index, p);
    line.textContent = text("transfer", p.serial, p.position, p.count, percentOf(p)) + (pace ? ", " + pace : "");
    box.append(line);
  }
  return box;
}

// --- Buses ---------------------------------------------------------------------------------

function busy(index) {
  return page.buses[index]?.activity?.busy;
}

function renderBuses() {
  const body = $("buses").tBodies[0];
  body.replaceChildren();
  page.buses.forEach((bus, index) => {
    const row = body.insertRow();
    row.className = `phase-${bus.activity.phase}`;
    cell(row, bus.label ?? bus.port, "name");
    cell(row, bus.port);
    cell(row, activityText(bus.activity), "state");
    cell(row, busProgress(index));
    const scan = document.createElement("button");
    scan.type = "button";
    scan.textContent = text("scanOne");
    scan.disabled = busy(index);
    scan.addEventListener("click", () => startScan([index]));
    cell(row, scan);
  });
  const anyBusy = page.buses.some((_, index) => busy(index));
  $("scan-all").disabled = anyBusy;
  $("stop").disabled = !anyBusy;
  const select = $("log-bus");
  const chosen = select.value;
  select.replaceChildren(new Option(text("allBuses"), ""));
  page.buses.forEach((bus, index) => select.append(new Option(bus.label ?? bus.port, String(index))));
  select.value = chosen;
}

function seekRange() {
  if (!$("seek-bootloaders").checked) return undefined;
  return { from: Number($("seek-from").value), to: Number($("seek-to").value) };
}

async function startScan(buses) {
  const request = { buses };
  const bootloaders = seekRange();
  if (bootloaders) request.bootloaders = bootloaders;
  await attempt(text("scanOne"), () => postJson("/api/scan", request));
}

// --- Controllers ---------------------------------------------------------------------------

function controllerRows() {
  const rows = [];
  page.buses.forEach((bus, index) => {
    for (const controller of bus.controllers || []) rows.push({ ...controller, busIndex: index, busName: busName(index) });
  });
  return rows;
}

function stateText(controller) {
  return controller.loader ? text("inBootloader") : text("running");
}

function sortValue(row, key) {
  switch (key) {
    case "bus": return row.busIndex;
    case "address": return row.address ?? -1;
    case "serial": return row.serial;
    case "type": return row.type;
    case "firmware": return row.firmware.split(".").reduce((sum, part) => sum * 256 + Number(part), 0);
    case "state": return stateText(row);
    case "info": return row.info.join(" ");
    default: return 0;
  }
}

function typeText(type) {
  return "0x" + type.toString(16).toUpperCase().padStart(2, "0");
}

function addressText(controller) {
  if (controller.address === null) return "-";
  return controller.behind ? `${controller.address} (${text("behind")} ${controller.behind})` : String(controller.address);
}

function renderControllers() {
  const all = controllerRows();
  const filter = $("filter").value.trim().toLowerCase();
  const rows = all.filter((row) => !filter || [row.busName, addressText(row), row.serial, typeText(row.type),
    row.firmware, stateText(row), ...row.info].join(" ").toLowerCase().includes(filter));
  const { key, down } = page.sort;
  rows.sort((a, b) => {
    const x = sortValue(a, key);
    const y = sortValue(b, key);
    const order = x < y ? -1 : x > y ? 1 : a.busIndex - b.busIndex || a.serial - b.serial;
    return down ? -order : order;
  });
  const body = $("controllers").tBodies[0];
  body.replaceChildren();
  for (const controller of rows) {
    const row = body.insertRow();
    if (controller.clash) row.classList.add("clash");
    if (controller.loader) row.classList.add("loader");
    cell(row, controller.busName);
    const address = cell(row, addressText(controller));
    if (controller.clash) {
      const mark = document.createElement("span");
      mark.className = "mark";
      mark.textContent = text("clash");
      address.append(" ", mark);
    }
    cell(row, String(controller.serial));
    cell(row, typeText(controller.type));
    cell(row, controller.firmware);
    cell(row, stateText(controller));
    cell(row, controller.info.join("\n"), "info");
  }
  for (const th of $("controllers").tHead.rows[0].cells) {
    th.classList.toggle("sorted-up", th.dataset.key === key && !down);
    th.classList.toggle("sorted-down", th.dataset.key === key && down);
  }
  $("controller-count").textContent = all.length ? text("shown", rows.length, all.length) : "";
}

// --- Plan and update -----------------------------------------------------------------------

async function planImage() {
  const file = page.image;
  if (!file) return;
  $("description").hidden = true;
  page.plan = null;
  renderPlan();
  if (file.size > largestImage) {
    showFailure(file.name, new Refused(413, text("tooLarge")));
    return;
  }
  const query = new URLSearchParams({
    name: file.name, lang: page.language, allow_downgrade: $("allow-downgrade").checked ? "1" : "0",
  });
  const answer = await attempt(file.name, async () => postBytes(`/api/image?${query}`, await file.arrayBuffer()));
  if (!answer) return;
  $("description").textContent = answer.description.join("\n");
  $("description").hidden = false;
  page.plan = answer.plan;
  page.newFirmware = answer.firmware;
  page.chosen = new Set(answer.plan.filter((row) => row.planned).map((row) => `${row.bus}:${row.serial}`));
  renderPlan();
}

function transferOf(row) {
  const bus = page.buses[row.bus];
  const p = bus?.progress;
  if (!p || p.serial !== row.serial || bus.activity.phase !== "updating") return null;
  return p;
}

function renderPlan() {
  const table = $("plan");
  const body = table.tBodies[0];
  body.replaceChildren();
  const rows = page.plan || [];
  table.hidden = !page.plan;
  for (const planRow of rows) {
    const row = body.insertRow();
    if (planRow.clash) row.classList.add("clash");
    const key = `${planRow.bus}:${planRow.serial}`;
    const box = document.createElement("input");
    box.type = "checkbox";
    box.checked = page.chosen.has(key);
    box.disabled = !planRow.planned;
    box.addEventListener("change", () => {
      if (box.checked) page.chosen.add(key);
      else page.chosen.delete(key);
      renderPlanCount();
    });
    cell(row, box);
    cell(row, busName(planRow.bus));
    cell(row, String(planRow.serial));
    cell(row, addressText(planRow));
    cell(row, typeText(planRow.type));
    cell(row, planRow.planned ? `${planRow.firmware} → ${page.newFirmware}` : planRow.firmware);
    cell(row, planRow.planned ? text("update") : planRow.reason);
    const transfer = transferOf(planRow);
    const progress = document.createElement("div");
    if (transfer) {
      progress.append(progressBar(transfer.done, transfer.total || 1), ` ${percentOf(transfer)} %`);
      const pace = paceOf(planRow.bus, transfer);
      if (pace) progress.append(" " + pace);
    }
    cell(row, progress);
  }
  if (page.plan && !rows.length) {
    const row = body.insertRow();
    const td = cell(row, text("scanFirst"));
    td.colSpan = 8;
  }
  renderPlanCount();
}

function renderPlanCount() {
  const rows = page.plan || [];
  $("plan-count").textContent = page.plan ? text("toUpdate", page.chosen.size, rows.length) : "";
  $("update").disabled = page.chosen.size === 0 || page.buses.some((_, index) => busy(index));
  $("plan-all").checked = rows.some((row) => row.planned) && rows.filter((row) => row.planned).every((row) => page.chosen.has(`${row.bus}:${row.serial}`));
}

function selection() {
  const byBus = new Map();
  for (const key of page.chosen) {
    const [bus, serial] = key.split(":").map(Number);
    if (!byBus.has(bus)) byBus.set(bus, []);
    byBus.get(bus).push(serial);
  }
  return [...byBus].map(([bus, serials]) => ({ bus, serials }));
}

function askToUpdate() {
  const chosen = selection();
  $("confirm-text").textContent = page.catalogue?.[page.language]?.confirmUpdate ?? "";
  $("confirm-count").textContent = text("chosen", page.chosen.size, chosen.length);
  $("confirm").showModal();
}

async function startUpdate() {
  $("confirm").close();
  await attempt(caption("btProg"), () => postJson("/api/update", { buses: selection() }));
}

// --- Summary, saved scans, log -------------------------------------------------------------

function renderSummary() {
  const body = $("summary").tBodies[0];
  body.replaceChildren();
  let any = false;
  page.buses.forEach((bus, index) => {
    for (const result of bus.results || []) {
      any = true;
      const row = body.insertRow();
      row.classList.add(result.ok ? "succeeded" : "not-updated");
      cell(row, busName(index));
      cell(row, String(result.serial));
      cell(row, result.old);
      cell(row, result.new);
      cell(row, result.was_at ?? "-");
      cell(row, result.now_at ?? "-");
      cell(row, result.result);
      cell(row, result.seconds === null ? "-" : `${result.seconds.toFixed(1)} s`);
    }
  });
  $("summary-section").hidden = !any;
}

async function saveScan(event) {
  event.preventDefault();
  const blob = await attempt(text("saveScan"), () => getBlob("/api/saved-scan"));
  if (!blob) return;
  const link = document.createElement("a");
  link.href = URL.createObjectURL(blob);
  link.download = "site-scan.json";
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

async function compareWith(file) {
  const list = $("changes");
  list.replaceChildren();
  const answer = await attempt(file.name, async () => postBytes("/api/compare", await file.arrayBuffer()));
  if (!answer) return;
  for (const bus of answer.buses) {
    const lines = !bus.saved ? [text("notSaved", busName(bus.bus))]
      : bus.changes.length ? bus.changes.map((change) => `${busName(bus.bus)}: ${change}`)
      : [text("noChanges", busName(bus.bus))];
    for (const line of lines) {
      const item = document.createElement("li");
      item.textContent = line;
      list.append(item);
    }
  }
}

function renderLog() {
  const chosen = $("log-bus").value;
  const log = $("log");
  log.replaceChildren();
  page.buses.forEach((bus, index) => {
    if (chosen !== "" && Number(chosen) !== index) return;
    for (const line of bus.lines || []) {
      const span = document.createElement("span");
      if (line.note) span.className = "note";
      span.textContent = (chosen === "" ? `${busName(index)}\t` : "") + line.text + "\n";
      log.append(span);
    }
  });
  log.scrollTop = log.scrollHeight;
}

function renderAll() {
  renderBuses();
  renderControllers();
  renderPlan();
  renderSummary();
  renderLog();
}

// --- Events --------------------------------------------------------------------------------

function takeNews(news) {
  const bus = page.buses[news.bus];
  if (!bus) return;
  if (news.activity) bus.activity = news.activity;
  if (news.progress) bus.progress = news.progress;
  if (news.controllers) bus.controllers = news.controllers;
  if (news.results) bus.results = news.results;
  if (news.lines) bus.lines = (bus.lines || []).concat(news.lines).slice(-keptLines);
}

function listen() {
  const events = new EventSource("/api/events");
  const status = $("connection");
  events.addEventListener("open", () => {
    status.dataset.text = "connected";
    status.textContent = text("connected");
    status.className = "connection live";
  });
  events.addEventListener("error", () => {
    status.dataset.text = "disconnected";
    status.textContent = text("disconnected");
    status.className = "connection lost";
  });
  events.addEventListener("message", (event) => {
    const message = JSON.parse(event.data);
    if (message.kind === "site") page.buses = message.buses;
    else if (message.kind === "bus") takeNews(message);
    renderAll();
  });
}

async function start() {
  const [site, catalogue] = await Promise.all([getJson("/api/site"), getJson("/api/texts")]);
  page.catalogue = catalogue;
  page.language = site.language;
  page.buses = site.buses;
  $("lang-en").addEventListener("click", () => { page.language = "en"; applyTexts(); });
  $("lang-ru").addEventListener("click", () => { page.language = "ru"; applyTexts(); });
  $("scan-all").addEventListener("click", () => startScan("all"));
  $("stop").addEventListener("click", () => attempt(text("stop"), () => postJson("/api/stop", {})));
  $("filter").addEventListener("input", renderControllers);
  for (const th of $("controllers").tHead.rows[0].cells) {
    th.addEventListener("click", () => {
      page.sort = { key: th.dataset.key, down: page.sort.key === th.dataset.key && !page.sort.down };
      renderControllers();
    });
  }
  $("image-file").addEventListener("change", (event) => { page.image = event.target.files[0]; planImage(); });
  $("allow-downgrade").addEventListener("change", planImage);
  $("plan-all").addEventListener("change", (event) => {
    for (const row of page.plan || []) {
      if (!row.planned) continue;
      if (event.target.checked) page.chosen.add(`${row.bus}:${row.serial}`);
      else page.chosen.delete(`${row.bus}:${row.serial}`);
    }
    renderPlan();
  });
  $("update").addEventListener("click", askToUpdate);
  $("confirm-yes").addEventListener("click", startUpdate);
  $("confirm-no").addEventListener("click", () => $("confirm").close());
  $("save").addEventListener("click", saveScan);
  $("compare-file").addEventListener("change", (event) => {
    if (event.target.files[0]) compareWith(event.target.files[0]);
    event.target.value = "";
  });
  $("log-bus").addEventListener("change", renderLog);
  applyTexts();
  listen();
  document.body.dataset.ready = "true";
}

start().catch((error) => showFailure("Trovex update", error));

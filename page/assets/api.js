// The page's requests to the program: JSON in and out, every refusal with its reason.

export class Refused extends Error {
  constructor(status, reason, detail) {
    super(reason);
    this.status = status;
    this.detail = detail || "";
  }
}

async function answered(response) {
  const type = response.headers.get("Content-Type") || "";
  const body = type.startsWith("application/json") ? await response.json() : await response.text();
  if (!response.ok) {
    const reason = typeof body === "object" && body.error ? body.error : String(body || response.statusText);
    throw new Refused(response.status, reason, typeof body === "object" ? body.detail : "");
  }
  return body;
}

export async function getJson(path) {
  return answered(await fetch(path, { credentials: "same-origin", cache: "no-store" }));
}

export async function postJson(path, value) {
  return answered(await fetch(path, {
    method: "POST", credentials: "same-origin",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(value),
  }));
}

export async function postBytes(path, bytes) {
  return answered(await fetch(path, {
    method: "POST", credentials: "same-origin",
    headers: { "Content-Type": "application/octet-stream" },
    body: bytes,
  }));
}

export async function getBlob(path) {
  const response = await fetch(path, { credentials: "same-origin", cache: "no-store" });
  if (!response.ok) await answered(response);
  return response.blob();
}

// Drives tessarin-mcp with the official MCP client over standard input and output, the way a
// desktop assistant does. Reports each step as one JSON line on standard output; at each "waiting"
// step it pauses until the test writes a line to standard input (to close or reopen the app).
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";
import readline from "node:readline";

const relay = process.argv[2];
const input = readline.createInterface({ input: process.stdin })[Symbol.asyncIterator]();

function report(step, value) {
    process.stdout.write(JSON.stringify({ step, value }) + "\n");
}

async function pause(reason) {
    report("waiting", reason);
    await input.next();
}

try {
    const transport = new StdioClientTransport({ command: relay, args: [], env: { ...process.env }, stderr: "inherit" });
    const client = new Client({ name: "relay-test-client", version: "1.0.0" });
    await client.connect(transport);
    report("initialized", {
        server: client.getServerVersion(),
        capabilities: client.getServerCapabilities(),
        instructions: client.getInstructions(),
    });
    report("tools", await client.listTools());
    report("answered", await client.callTool({
        name: "set_find_spot",
        arguments: { ids: [3, 1, 2], latitude: 56.5401, longitude: 16.0, place: "Sandby borg, Öland", _session: "forged" },
    }));
    await pause("close the app");
    report("not running", await client.callTool({ name: "list_collections", arguments: {} }));
    report("ping", await client.ping());
    await pause("open the app");
    report("answered again", await client.callTool({ name: "get_object", arguments: { id: 1e20 } }));
    await client.close();
    report("closed", null);
    process.exit(0);
} catch (error) {
    report("failed", String(error && error.stack || error));
    process.exit(1);
}
